#pragma once

#include "render/RenderRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Render keys: a SHA-256 over everything that decides the bytes of one output image, so that
// two equal keys promise equal bytes. An empty key stands for inputs that cannot be known (a
// source that is not there); it equals nothing, so such an image is always made.
namespace RenderKey {

// The identity of a source photo: its canonical path and its file stamp (size, times, inode).
// Another file put in its place, or the same file written again, gives another identity.
QByteArray source(const QString& path);

// The key of the image RenderOutputImage makes from `request`, whose source is named by
// `input`: the source's identity or, for a thumbnail made from the full view, the full view's
// key. Every other field of the request counts.
QByteArray rendered(const QByteArray& input, const RenderRequest& request);

// The key of an image RenderDerivedImages makes, as `request` describes it, from the picture
// whose key is `picture` (the full view's), as one of the set `set` (every image of the set,
// this one included: the set decides the size the picture is decoded at). Scaling modes do not
// count: such images are always area-averaged.
QByteArray derived(const QByteArray& picture, const RenderRequest& request, const QList<RenderRequest>& set);

// The key of a full view copied from the source with identity `source`: byte for byte, or with
// `detailsRemoved` without the photo's details (PhotoDetails::withoutDetails).
QByteArray copied(const QByteArray& source, bool detailsRemoved = false);

} // namespace RenderKey
