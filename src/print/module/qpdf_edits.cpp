// SPDX-License-Identifier: GPL-3.0-or-later

#include "print/module/qpdf_edits.h"

#include "core/twips.h"
#include "print/module/picture_stand_in.h"

#include <QFile>
#include <QString>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsStandInShape(QPDFObjectHandle& object) {
  if (!object.isStream()) return false;
  QPDFObjectHandle dict = object.getDict();
  QPDFObjectHandle subtype = dict.getKey("/Subtype");
  QPDFObjectHandle width = dict.getKey("/Width");
  QPDFObjectHandle height = dict.getKey("/Height");
  return subtype.isName() && subtype.getName() == "/Image" && width.isInteger() &&
         width.getIntValue() == kStandInWidth && height.isInteger() && height.getIntValue() == 1;
}

// Rounds to four decimals: 595.27559 becomes 595.2756.
QPDFObjectHandle Real(double v) { return QPDFObjectHandle::newReal(v, 4); }

}  // namespace

bool AppendPictureData(const QByteArray& base, const QString& name, const QList<QByteArray>& jpegs,
                       const QList<QSize>& sizes, QSizeF pagePt, QList<QByteArray>* pdf,
                       QString* why) {
  pdf->clear();
  try {
    QPDF reader;
    reader.processMemoryFile(QFile::encodeName(name).constData(), base.constData(),
                             size_t(base.size()));
    // The object each stand-in was written as, by index.
    QList<QPDFObjGen> objects(jpegs.size());
    // Pages given the exact size, written again: object and its new text.
    QList<std::pair<QPDFObjGen, QByteArray>> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(reader).getAllPages()) {
      // An empty size leaves the pages as they are, and the update then holds pictures only.
      if (!pagePt.isEmpty()) {
        QPDFObjectHandle box = page.getMediaBox();
        if (!box.isRectangle()) throw std::runtime_error("page without a media box");
        // The engine lays the page out downwards from its box's top edge: that edge stays.
        const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
        // The change goes into a copy that serves only as text for the update; the reader's own
        // page stays as read.
        QPDFObjectHandle dict = page.getObjectHandle().shallowCopy();
        // With a box of 0 0 595 842 and a page of 595.2756 × 841.8898, this gives 0 0.1102
        // 595.2756 842.
        dict.replaceKey("/MediaBox", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                         Real(r.llx), Real(r.ury - pagePt.height()),
                                         Real(r.llx + pagePt.width()), Real(r.ury)}));
        for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
          dict.removeKey(key);
        pages.append(
            {page.getObjectHandle().getObjGen(), QByteArray::fromStdString(dict.unparse())});
      }
      for (auto& [name, image] : page.getImages()) {
        if (!IsStandInShape(image)) continue;
        // Decodes lossless filters such as Flate, since the tag can be compared only in plain
        // bytes.
        const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_generalized);
        const int index = StandInIndex(
            std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
        if (index < 0) continue;
        if (index >= objects.size() ||
            (objects[index].isIndirect() && objects[index] != image.getObjGen()))
          throw std::runtime_error("a picture stand-in is unknown or found twice");
        objects[index] = image.getObjGen();
      }
    }
    for (const QPDFObjGen& o : objects)
      if (!o.isIndirect()) throw std::runtime_error("a picture stand-in is missing");

    // The engine's own cross-reference table, which the update's points back to.
    const qsizetype mark = base.lastIndexOf("startxref");
    bool ok = mark >= 0;
    // From "startxref\n1234\n%%EOF" this takes the line after the nine-letter keyword, 1234. Text
    // that is no number clears ok, so it fails like a missing keyword.
    const qint64 previous =
        ok ? base.mid(mark + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok) : 0;
    if (!ok) throw std::runtime_error("no cross-reference table");
    pdf->append(base);
    // Position in the joined file where the next piece begins. It must grow by exactly the bytes
    // appended, or the table below points into the wrong place.
    qint64 offset = base.size();
    if (!base.endsWith('\n')) {
      pdf->append(QByteArrayLiteral("\n"));
      ++offset;
    }
    // Sorted by object number, with one entry for each, as the table is written from it.
    std::map<int, std::pair<int, qint64>> written;  // object: generation, offset
    for (const auto& [object, text] : pages) {
      const QByteArray piece = QByteArray::number(object.getObj()) + ' ' +
                               QByteArray::number(object.getGen()) + " obj\n" + text + "\nendobj\n";
      written[object.getObj()] = {object.getGen(), offset};
      pdf->append(piece);
      offset += piece.size();
    }
    for (qsizetype i = 0; i < jpegs.size(); ++i) {
      const QByteArray head = QByteArrayLiteral(
          "%1 %2 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width %3\n"
          "/Height %4\n/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n"
          "/Length %5\n/Filter /DCTDecode\n>>\nstream\n");
      const QByteArray header = QString::fromLatin1(head)
                                    .arg(objects[i].getObj())
                                    .arg(objects[i].getGen())
                                    .arg(sizes[i].width())
                                    .arg(sizes[i].height())
                                    .arg(jpegs[i].size())
                                    .toLatin1();
      // The newline before endstream is not part of /Length, which counts the JPEG alone.
      const QByteArray tail = QByteArrayLiteral("\nendstream\nendobj\n");
      written[objects[i].getObj()] = {objects[i].getGen(), offset};
      pdf->append(header);
      pdf->append(jpegs[i]);
      pdf->append(tail);
      offset += header.size() + jpegs[i].size() + tail.size();
    }

    QByteArray update = QByteArrayLiteral("xref\n");
    for (const auto& [object, entry] : written) {
      // Each object gets a subsection of its own, so gaps between the numbers do not matter.
      update += QByteArray::number(object) + " 1\n";
      // An entry must be exactly 20 bytes, hence the padded numbers and the space before the
      // newline.
      update += QString::asprintf("%010lld %05d n \n", entry.second, entry.first).toLatin1();
    }
    QPDFObjectHandle trailer = reader.getTrailer();
    // The old /Size still holds, because the update replaces existing objects and adds no new
    // number.
    update += "trailer\n<<\n/Size " + QByteArray::number(trailer.getKey("/Size").getIntValue());
    // A reader starts from the last trailer, so the document's root and identity are repeated
    // there.
    for (const char* key : {"/Root", "/Info", "/ID"}) {
      if (trailer.hasKey(key))
        update +=
            QByteArray("\n") + key + ' ' + QByteArray::fromStdString(trailer.getKey(key).unparse());
    }
    // /Prev leads back to the engine's table for every object not replaced. offset has stood still
    // since the last object, so it is where "xref" begins.
    update += "\n/Prev " + QByteArray::number(previous) + "\n>>\nstartxref\n" +
              QByteArray::number(offset) + "\n%%EOF\n";
    pdf->append(update);
    return true;
  } catch (const std::exception& e) {
    if (why) *why = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool ExactPaperPdf(const QList<QByteArray>& pieces, const QString& name, QSizeF paperMm,
                   QByteArray* bytes, QString* why) {
  try {
    // qpdf reads from this buffer without copying it, so it is declared before pdf and outlives
    // it.
    const QByteArray whole = pieces.join();
    QPDF pdf;
    pdf.processMemoryFile(QFile::encodeName(name).constData(), whole.constData(),
                          size_t(whole.size()));
    const double width = paperMm.width() * kPointsPerMm;
    const double height = paperMm.height() * kPointsPerMm;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
      QPDFObjectHandle object = page.getObjectHandle();
      QPDFObjectHandle box = page.getMediaBox();
      if (!box.isRectangle()) throw std::runtime_error("page without a media box");
      // The content is laid out downwards from the box's top edge: that edge stays.
      const QPDFObjectHandle::Rectangle r = box.getArrayAsRectangle();
      // Here the page itself is changed, since the writer below puts out the whole document anew.
      object.replaceKey("/MediaBox",
                        QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                            Real(r.llx), Real(r.ury - height), Real(r.llx + width), Real(r.ury)}));
      for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"})
        object.removeKey(key);
    }
    // Replaces any viewer preferences the document had, not just the scaling entry.
    pdf.getRoot().replaceKey("/ViewerPreferences",
                             QPDFObjectHandle::parse("<< /PrintScaling /None >>"));
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    // Objects are written singly, not packed into object streams.
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.write();
    // The buffer exists only after write(); its bytes are copied out before it goes.
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    *bytes = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()),
                        qsizetype(buffer->getSize()));
    return true;
  } catch (const std::exception& e) {
    if (why) *why = QString::fromLocal8Bit(e.what());
    return false;
  }
}
