#pragma once

#include <QImage>
#include <QWidget>

class PhotoAlbum;
class Prompts;
class QLabel;

// The "Image Preview" page: the selected photo decoded at the preview quality, fitted into the
// largest square of the page, turned by its quarter turns and shown centred and unscaled.
class PreviewPage : public QWidget
{
    Q_OBJECT

public:
    PreviewPage(PhotoAlbum& album, Prompts& prompts, QWidget* parent = nullptr);

    // 0 Best, 1 Medium, 2 Low.
    int quality() const { return m_quality; }
    void setQuality(int quality) { m_quality = quality; }

    // Decodes and shows one photo; false when it failed (the error was shown, and the previous
    // picture and status texts stay).
    bool LoadJPG(const QString& path, int quarterTurns);
    void clearPicture();
    void resetTurns() { m_previewTurns = 0; }

    // The picture shown, in device pixels; its device pixel ratio is that of the screen it was
    // made for.
    const QImage& picture() const { return m_picture; }

    // What the page says while it has no picture and the album no photo: how to begin.
    static QString emptyHint();
    int previewTurns() const { return m_previewTurns; }

public slots:
    // Turns the picture shown a quarter clockwise and keeps the turn with the photo; the photo is
    // not decoded again.
    void rotate();
    // Decodes the photo shown again, at the current quality and with its current turns.
    void refresh();

signals:
    // Texts for the status bar's second and third panels.
    void statusTextChanged(const QString& sizeText, const QString& pathText);

private:
    void showPicture(const QImage& picture);
    void showHintIfEmpty();
    // The picture control's accessible name, with the hint while the hint shows.
    void showAccessibleName();

    PhotoAlbum& m_album;
    Prompts& m_prompts;
    QLabel* m_image = nullptr;
    QImage m_picture;
    int m_quality = 1;
    QString m_previewPath;
    int m_previewTurns = 0;
};
