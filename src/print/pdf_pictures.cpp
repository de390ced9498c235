// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/pdf_pictures.h"

#include "print/module/picture_stand_in.h"
#include "print/printing_libraries.h"

#include <QFile>

#include <utility>

// Each picture is numbered by its place in m_jpegs, so StandInData must be asked before the
// append. m_jpegs and m_sizes grow together, and Complete hands both lists on in that order.
QImage PdfPictures::Add(QByteArray jpeg, QSize pixels) {
  const QByteArray data = StandInData(int(m_jpegs.size()));
  QImage standIn(kStandInWidth, 1, QImage::Format_RGB32);
  auto* line = reinterpret_cast<QRgb*>(standIn.scanLine(0));
  for (int x = 0; x < kStandInWidth; ++x)
    line[x] = qRgb(uchar(data[3 * x]), uchar(data[3 * x + 1]), uchar(data[3 * x + 2]));
  m_jpegs.append(std::move(jpeg));
  m_sizes.append(pixels);
  return standIn;
}

void PdfPictures::Clear() {
  m_jpegs.clear();
  m_sizes.clear();
}

bool PdfPictures::Complete(const QString& source, QList<QByteArray>* pdf, QString* why,
                           QSizeF pagePt) const {
  QFile file(source);
  if (!file.open(QIODevice::ReadOnly)) {
    if (why) *why = file.errorString();
    return false;
  }
  const QByteArray base = file.readAll();
  file.close();
  pdf->clear();
  // With no pictures and no page size to set, the engine's bytes go out unchanged and the printing
  // libraries are not needed. Otherwise a failure to load them ends in false, with *pdf left
  // empty.
  if (m_jpegs.isEmpty() && pagePt.isEmpty()) {
    pdf->append(base);
    return true;
  }
  PrintingLibraries* libraries = LoadedPrintingLibraries(why);
  return libraries && libraries->AppendPictures(base, source, m_jpegs, m_sizes, pagePt, pdf, why);
}
