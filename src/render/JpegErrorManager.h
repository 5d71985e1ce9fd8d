#pragma once

#include <QString>

#include <array>
#include <csetjmp>
#include <memory>

struct jpeg_common_struct;
struct jpeg_error_mgr;

// The libjpeg error manager of one decoder or encoder, owned by it. libjpeg's errors, and the
// warnings that mean picture data was lost (the file ends early, the compressed data is
// corrupt), jump back out of the library to the step that run() started, so that the owner can
// destroy the libjpeg object and throw; libjpeg never ends the process and prints nothing.
// Harmless warnings (extraneous bytes before a marker, unknown markers) are counted and ignored.
class JpegErrorManager
{
public:
    JpegErrorManager();
    ~JpegErrorManager();
    JpegErrorManager(const JpegErrorManager&) = delete;
    JpegErrorManager& operator=(const JpegErrorManager&) = delete;

    // To be put into the libjpeg object's `err` before it is created.
    jpeg_error_mgr* libraryManager() const;

    // Runs one step of libjpeg calls; false when libjpeg failed, and message() says why. A failure
    // leaves the step by longjmp, so the step must own nothing that needs a destructor.
    template <typename Step> bool run(Step&& step)
    {
        if (setjmp(m_jump) == 0) {
            step();
            return true;
        }
        return false;
    }

    QString message() const;

    // Ends the running step from inside a libjpeg callback with the program's own message.
    [[noreturn]] static void abort(jpeg_common_struct* cinfo, const char* message);

private:
    struct Library;
    [[noreturn]] static void failWithLibraryMessage(jpeg_common_struct* cinfo);
    static void emitMessage(jpeg_common_struct* cinfo, int level);

    std::unique_ptr<Library> m_library;
    std::jmp_buf m_jump;
    std::array<char, 200> m_message{};
};
