// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QSizeF>

class QString;

// The edits made with qpdf, inside the printing module: what PdfPictures::Complete
// and the PDF export do once the module is loaded. False with a reason on failure.
bool AppendPictureData(const QByteArray& base, const QString& name, const QList<QByteArray>& jpegs,
                       const QList<QSize>& sizes, QSizeF pagePt, QList<QByteArray>* pdf,
                       QString* why);
bool ExactPaperPdf(const QList<QByteArray>& pdf, const QString& name, QSizeF paperMm,
                   QByteArray* bytes, QString* why);
