// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Photos in the formats phones, scanners and the web write, made from real
// photographs (the mate-backgrounds package) as each tool would write them.
namespace format_photos {

// Real photograph `index` filled (not stretched) to `size`; null when none is installed.
QImage RealPhoto(int index, QSize size);

// A JPEG of `image` (its colour space embedded when it has one) with an EXIF block
// holding `orientation` when that is not 0.
QByteArray Jpeg(const QImage& image, quint16 orientation = 0, int quality = 95);

// Writes `path` with heif-enc from that JPEG: its EXIF block and profile go with it,
// and a thumbnail of at most `thumbnail` pixels when that is not 0. False when
// heif-enc is missing or fails.
bool HeifEnc(const QImage& image, const QString& path, quint16 exifOrientation = 0,
             int thumbnail = 0, int quality = 90);
bool HeifEncAvailable();
// The same from a 16-bit PNG of `image`, encoded at 10 bits, as a phone's HDR photo is.
bool HeifEncTenBits(const QImage& image, const QString& path);
// The bits of the primary image's luma as the file stores them; 0 when unreadable.
int HeifLumaBits(const QString& path);

// Writes `path` through libheif's own encoder, stored as `stored` with the irot/imir
// of EXIF orientation `transform`, and an EXIF block saying `exifOrientation`: the
// file a phone writes when it was held on its side.
bool HeifWithTransform(const QImage& stored, const QString& path, int transform,
                       quint16 exifOrientation);

// Mean absolute difference per channel between two pictures of the same size.
double MeanDifference(const QImage& a, const QImage& b);

}  // namespace format_photos
