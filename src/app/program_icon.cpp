// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/program_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Draws the program's picture from code whenever an icon is wanted. The engine reduces the
// requested size to a square, scales the painter from view-box units to that square and lets
// PaintProgramPicture lay the shapes down from back to front, each through Shape. For modes other
// than Normal, the application's style then derives the pixmap from the finished drawing. Nothing
// is cached here, so each call to pixmap draws anew.
constexpr qreal kViewBox = 64;  // the file's view box, square

QPen Stroke(QRgb colour, qreal width) {
  // QColor made from a QRgb ignores the alpha byte, so colours written as 0xRRGGBB are opaque.
  QPen pen(QColor(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin);
  pen.setMiterLimit(4);
  return pen;
}

// As the SVG renderer draws a shape: filled without a pen, then stroked without a brush.
template <typename Draw>
void Shape(QPainter& p, QRgb fill, const QPen& stroke, Draw draw) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(fill));
  draw();
  if (stroke.style() == Qt::NoPen) return;
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  draw();
}

// data/zunela.svg, element by element, in its own units.
void PaintProgramPicture(QPainter& p) {
  // The sheet: a rectangle whose corners the renderer rounds relative to its size.
  const QRectF sheet(12, 4, 40, 56);
  Shape(p, 0xffffff, Stroke(0x445566, 2), [&] {
    // Relative radii are percentages of half the side: 2 * (100 / 20) = 10 % of 20 gives 2 units
    // across, and about 7.14 % of 28 gives 2 units down.
    p.drawRoundedRect(sheet, 2 * (100 / (sheet.width() / 2)), 2 * (100 / (sheet.height() / 2)),
                      Qt::RelativeSize);
  });
  for (const QRectF photo : {QRectF(16, 9, 15, 11), QRectF(33, 9, 15, 11), QRectF(16, 23, 15, 11),
                             QRectF(33, 23, 15, 11)}) {
    Shape(p, 0x8fc1ff, Stroke(0x1f3f7f, 1), [&] { p.drawRect(photo); });
  }
  Shape(p, 0xf6b26b, Stroke(0x7f3f00, 1), [&] { p.drawRect(QRectF(16, 37, 32, 19)); });
  QPainterPath hills;  // M18 52 l7 -8 5 5 4 -4 10 7 z
  hills.moveTo(18, 52);
  hills.lineTo(25, 44);
  hills.lineTo(30, 49);
  hills.lineTo(34, 45);
  hills.lineTo(44, 52);
  hills.closeSubpath();
  hills.setFillRule(Qt::WindingFill);
  Shape(p, 0x6aa84f, QPen(Qt::NoPen), [&] { p.drawPath(hills); });
  Shape(p, 0xffe599, QPen(Qt::NoPen), [&] { p.drawEllipse(QRectF(40 - 2.5, 42 - 2.5, 5, 5)); });
}

class ProgramIconEngine : public QIconEngine {
 public:
  QIconEngine* clone() const override { return new ProgramIconEngine; }
  QString key() const override { return QStringLiteral("zunela-program"); }

  // Square, as the file is: the largest square that fits.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    // A size without area gives an invalid QSize, which pixmap answers with a null pixmap before
    // any painter is opened.
    return side > 0 ? QSize(side, side) : QSize();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    const QSize square = actualSize(size, mode, state);
    if (square.isEmpty()) return {};
    QImage image(square, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; zero makes the ground transparent.
    image.fill(0);
    {
      // The inner block ends the painter before the image is read below.
      QPainter p(&image);
      p.setRenderHint(QPainter::Antialiasing);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // At 32 pixels the factor is 32 / 64 = 0.5; kViewBox is a qreal, so the division keeps its
      // fraction.
      p.scale(square.width() / kViewBox, square.height() / kViewBox);
      PaintProgramPicture(p);
    }
    QPixmap drawn = QPixmap::fromImage(image);
    if (mode != QIcon::Normal) {
      QStyleOption option;
      option.palette = QGuiApplication::palette();
      drawn = QApplication::style()->generatedIconPixmap(mode, drawn, &option);
    }
    return drawn;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Drawn in device pixels to stay sharp: a rectangle of 16 at ratio 2 asks for 32 pixels.
    const qreal ratio = painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
  }
};

}  // namespace

// The QIcon takes ownership of the engine.
QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }
