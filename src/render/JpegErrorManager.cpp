#include "render/JpegErrorManager.h"

#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

struct JpegErrorManager::Library
{
    jpeg_error_mgr pub; // first, so that libjpeg's pointer leads back here
    JpegErrorManager* owner = nullptr;
};

namespace {

// Warnings after which the picture would be published with missing or garbled parts.
bool losesPictureData(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:       // the file ends before the picture does
    case JWRN_HIT_MARKER:     // a scan's data stops early
    case JWRN_HUFF_BAD_CODE:  // corrupt compressed data
    case JWRN_ARITH_BAD_CODE: // the same, arithmetic coding
    case JWRN_MUST_RESYNC:    // a restart marker is missing: data is skipped
        return true;
    default:
        return false;
    }
}

void silent(j_common_ptr) {}

} // namespace

static_assert(JMSG_LENGTH_MAX <= 200, "message buffer too small");

JpegErrorManager::JpegErrorManager() : m_library(std::make_unique<Library>())
{
    jpeg_std_error(&m_library->pub);
    m_library->owner = this;
    m_library->pub.error_exit = &JpegErrorManager::failWithLibraryMessage;
    m_library->pub.emit_message = &JpegErrorManager::emitMessage;
    m_library->pub.output_message = &silent;
}

JpegErrorManager::~JpegErrorManager() = default;

jpeg_error_mgr* JpegErrorManager::libraryManager() const
{
    return &m_library->pub;
}

QString JpegErrorManager::message() const
{
    return QString::fromLocal8Bit(m_message.data());
}

void JpegErrorManager::abort(j_common_ptr cinfo, const char* message)
{
    JpegErrorManager* self = reinterpret_cast<Library*>(cinfo->err)->owner;
    std::snprintf(self->m_message.data(), self->m_message.size(), "%s", message);
    std::longjmp(self->m_jump, 1);
}

void JpegErrorManager::failWithLibraryMessage(j_common_ptr cinfo)
{
    // The library asks for a temporary file when an image needs more memory than it may use;
    // its own words for that ("Backing store not supported") would puzzle anyone.
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        abort(cinfo, "image needs more memory than the decoder may use");
    JpegErrorManager* self = reinterpret_cast<Library*>(cinfo->err)->owner;
    (*cinfo->err->format_message)(cinfo, self->m_message.data());
    std::longjmp(self->m_jump, 1);
}

void JpegErrorManager::emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    if (losesPictureData(cinfo->err->msg_code))
        failWithLibraryMessage(cinfo);
    cinfo->err->num_warnings++;
}
