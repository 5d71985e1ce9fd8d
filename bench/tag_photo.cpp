// Writes a copy of a JPEG photo that carries a Display P3 colour profile, so that the benchmark
// can time the colour conversion on photos that are otherwise the same. Used by
// scripts/bench-generate.sh.
//
//   tag_photo SOURCE DESTINATION

#include "DisplayP3.h"

#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: tag_photo SOURCE DESTINATION\n");
        return 2;
    }
    QFile source(QFile::decodeName(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tag_photo: cannot read %s\n", argv[1]);
        return 1;
    }
    const QByteArray jpeg = source.readAll();

    const QByteArray icc = displayP3Profile();

    // One APP2 segment right after the start-of-image marker.
    const QByteArray payload = QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + icc;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE2", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);

    QFile destination(QFile::decodeName(argv[2]));
    if (jpeg.size() < 2 || !destination.open(QIODevice::WriteOnly) ||
        destination.write(jpeg.left(2) + segment + jpeg.mid(2)) < 0) {
        std::fprintf(stderr, "tag_photo: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
