#include "preview/preview_window.h"

#include "core/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cmath>

namespace {

int Px(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

QRect ToPixels(const QRect& twips) {
  return QRect(Px(twips.x()), Px(twips.y()), Px(twips.width()), Px(twips.height()));
}

struct Control {
  const char* name;
  const char* caption;  // UTF-8
  const char* tip;      // UTF-8
  QRect twips;
};

// Picture1 sits at 120, 120; the buttons keep their places whatever the paper.
constexpr QPoint kPictureAt{120, 120};
const Control kPrint{"Command1", "印刷開始", "印刷を開始します。", QRect(5400, 3600, 1100, 500)};
const Control kSave{"Command3", "BMP保存", "プレビュー画面をBMP保存します。",
                    QRect(5400, 4320, 1100, 495)};
const Control kOverflow{"Command4", "はみだしCheck",
                        "プリンタの物理的な印刷不可範囲を赤線で表示します。",
                        QRect(5400, 5040, 1095, 495)};
const Control kClose{"Command2", "終了", "プレビューを終了します。", QRect(5400, 5760, 1100, 500)};

}  // namespace

PreviewWindow::PreviewWindow(QColor background, QWidget* parent)
    : QWidget(parent, Qt::Window), m_canvas(background) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("印刷プレビュー"));
  // The buttons are sized for this font; a wider system font would clip はみだしCheck.
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSizeF(9);
  setFont(font);

  m_picture = new QLabel(this);
  m_picture->setObjectName(QStringLiteral("Picture1"));
  m_picture->setToolTip(QStringLiteral("プレビュー画面"));
  m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_picture->move(Px(kPictureAt.x()), Px(kPictureAt.y()));

  auto add = [this](const Control& c) {
    return AddButton(c.name, QString::fromUtf8(c.caption), QString::fromUtf8(c.tip), c.twips);
  };
  m_print = add(kPrint);
  m_save = add(kSave);
  m_overflow = add(kOverflow);
  m_close = add(kClose);
  setTabOrder(m_print, m_close);
  setTabOrder(m_close, m_save);
  setTabOrder(m_save, m_overflow);

  connect(m_print, &QPushButton::clicked, this, &PreviewWindow::PrintClicked);
  connect(m_save, &QPushButton::clicked, this, &PreviewWindow::SaveClicked);
  connect(m_overflow, &QPushButton::clicked, this, &PreviewWindow::OverflowClicked);
  connect(m_close, &QPushButton::clicked, this, &QWidget::close);
  Refresh();
}

QPushButton* PreviewWindow::AddButton(const char* name, const QString& caption, const QString& tip,
                                      const QRect& twips) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  b->setGeometry(ToPixels(twips));
  // The layout was drawn for a narrower font; a caption must stay readable.
  const int needed = b->fontMetrics().horizontalAdvance(caption) + 12;
  if (needed > b->width()) b->resize(needed, b->height());
  return b;
}

void PreviewWindow::Refresh() {
  const QImage& image = m_canvas.Image();
  m_picture->setPixmap(QPixmap::fromImage(image));
  m_picture->resize(image.deviceIndependentSize().toSize());
}

void PreviewWindow::SetClientSizeTwips(double width, double height) {
  resize(Px(width), Px(height));
}

void PreviewWindow::SetBmpSaveEnabled(bool enabled) { m_save->setEnabled(enabled); }

void PreviewWindow::closeEvent(QCloseEvent* event) {
  Q_EMIT Closed();
  QWidget::closeEvent(event);
}
