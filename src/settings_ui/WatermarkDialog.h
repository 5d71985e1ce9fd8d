#pragma once

#include "settings_ui/WatermarkSettings.h"

#include <QDialog>

class Prompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The "Watermark" dialog (TfrmWatermark): edits a copy of the watermark text, its alignment and
// its font. Value in, value out: the caller creates it with the current settings, runs exec()
// and, when it was accepted, takes result(). Cancel and the close box leave result() as given.
class WatermarkDialog : public QDialog
{
    Q_OBJECT

public:
    WatermarkDialog(const WatermarkSettings& settings, Prompts& prompts, QWidget* parent = nullptr);

    WatermarkSettings result() const { return m_result; }
    // The font the sample shows, which OK stores.
    const WatermarkFont& sampleFont() const { return m_sampleFont; }

public slots:
    // Change Font: the font dialog, opened on the sample's font.
    void changeFont();
    // OK: the text, the alignment and the sample's font become the result.
    void acceptEdits();

protected:
    // Enter and Escape have no meaning here: the dialog has neither a default nor a cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSettings(const WatermarkSettings& settings);
    void showSampleFont(const WatermarkFont& font);

    Prompts& m_prompts;
    WatermarkSettings m_result;
    WatermarkFont m_sampleFont;
    QLineEdit* m_text = nullptr;
    QComboBox* m_align = nullptr;
    QLabel* m_sample = nullptr;
};
