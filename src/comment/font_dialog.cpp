// SPDX-License-Identifier: GPL-3.0-or-later

#include "comment/font_dialog.h"
#include "core/translated.h"

#include "widgets/window_design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The name is the untranslated source text, looked up when the list is filled. rgb carries no
// alpha bits; a QColor built from a QRgb ignores them and is opaque.
struct NamedColor {
  const char* name;  // UTF-8
  QRgb rgb;
};

// The sixteen basic colours a font's colour is usually picked from.
constexpr NamedColor kColors[] = {
    {QT_TRANSLATE_NOOP("zunela", "黒"), 0x000000},
    {QT_TRANSLATE_NOOP("zunela", "栗色"), 0x800000},
    {QT_TRANSLATE_NOOP("zunela", "緑"), 0x008000},
    {QT_TRANSLATE_NOOP("zunela", "オリーブ"), 0x808000},
    {QT_TRANSLATE_NOOP("zunela", "紺"), 0x000080},
    {QT_TRANSLATE_NOOP("zunela", "紫"), 0x800080},
    {QT_TRANSLATE_NOOP("zunela", "青緑"), 0x008080},
    {QT_TRANSLATE_NOOP("zunela", "灰色"), 0x808080},
    {QT_TRANSLATE_NOOP("zunela", "銀色"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("zunela", "赤"), 0xFF0000},
    {QT_TRANSLATE_NOOP("zunela", "黄緑"), 0x00FF00},
    {QT_TRANSLATE_NOOP("zunela", "黄"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("zunela", "青"), 0x0000FF},
    {QT_TRANSLATE_NOOP("zunela", "赤紫"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("zunela", "水色"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("zunela", "白"), 0xFFFFFF},
};

// The values are the positions in the m_face list. Bold counts 2 and italic 1, so the constructor
// can add them and Style can compare the index.
enum Face { kRegular, kItalic, kBold, kBoldItalic };

// The grey frame keeps a white swatch visible on a white list. A one-pixel pen draws a rectangle
// one pixel wider and higher than given, so 15 by 11 reaches the last column and row of the 16 by
// 12 picture.
QIcon Swatch(const QColor& color) {
  QPixmap pix(16, 12);
  pix.fill(color);
  QPainter p(&pix);
  p.setPen(Qt::gray);
  p.drawRect(0, 0, 15, 11);
  return QIcon(pix);
}

}  // namespace

// Fills the input widgets from initial, connects them last and draws the first sample. m_initial
// is kept because Style starts from it and falls back on it for a name left alone or an unusable
// size.
FontDialog::FontDialog(const CommentStyle& initial, QWidget* parent)
    : QDialog(parent), m_initial(initial) {
  // Laid out by Qt rather than designed in twips: it takes its size from its contents.
  SetUpWindow(*this, {"FontDialog", QT_TRANSLATE_NOOP("zunela", "フォント"), 0, 0, 0});

  m_name = new QComboBox(this);
  m_name->setObjectName(QStringLiteral("FontName"));
  m_name->setEditable(true);
  // Installed faces only: a name the system does not have (the settings' default among
  // them) is shown as the face it is drawn in.
  const QStringList names = QFontDatabase::families();
  const QString initialName =
      names.contains(initial.fontName) ? initial.fontName : QFontInfo(initial.Font()).family();
  m_name->addItems(names);
  // QFontInfo can name a family missing from the list; put on top, it can be picked again after
  // another was tried.
  if (!names.contains(initialName)) m_name->insertItem(0, initialName);
  m_name->setCurrentText(initialName);
  // Style compares against this to tell an untouched name. With a stored name X that is missing
  // and shown as Y, leaving Y returns X, while choosing Z returns Z.
  m_shownInitialName = initialName;

  m_face = new QComboBox(this);
  m_face->setObjectName(QStringLiteral("FontStyle"));
  m_face->addItems({Translated("zunela", "標準"), Translated("zunela", "斜体"),
                    Translated("zunela", "太字"), Translated("zunela", "太字 斜体")});
  // Bold italic gives 2 + 1 = 3, the last entry; italic alone gives 0 + 1 = 1.
  m_face->setCurrentIndex((initial.bold ? kBold : kRegular) + (initial.italic ? 1 : 0));

  m_size = new QComboBox(this);
  m_size->setObjectName(QStringLiteral("FontSize"));
  // Editable, so that a size outside the list, such as 27.5, can be shown and typed.
  m_size->setEditable(true);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
    m_size->addItem(QString::number(s));
  }
  m_size->setCurrentText(QString::number(initial.size));

  auto* effects = new QGroupBox(Translated("zunela", "文字飾り"), this);
  m_strike = new QCheckBox(Translated("zunela", "取り消し線"), effects);
  m_strike->setObjectName(QStringLiteral("Strikeout"));
  m_strike->setChecked(initial.strikeout);
  m_underline = new QCheckBox(Translated("zunela", "下線"), effects);
  m_underline->setObjectName(QStringLiteral("Underline"));
  m_underline->setChecked(initial.underline);
  m_color = new QComboBox(effects);
  m_color->setObjectName(QStringLiteral("FontColor"));
  for (const NamedColor& c : kColors) {
    // The colour travels as item data: findData below and Style read that, not the translated
    // label.
    m_color->addItem(Swatch(QColor(c.rgb)), Translated("zunela", c.name), QColor(c.rgb));
  }
  int colorIndex = m_color->findData(initial.color);
  if (colorIndex < 0) {
    // A colour read from the settings file need not be one of the list.
    m_color->addItem(Swatch(initial.color), Translated("zunela", "カスタム"), initial.color);
    // The sixteen listed colours are at 0 to 15, so the added one is at 16.
    colorIndex = m_color->count() - 1;
  }
  m_color->setCurrentIndex(colorIndex);
  auto* effectsLayout = new QVBoxLayout(effects);
  effectsLayout->addWidget(m_strike);
  effectsLayout->addWidget(m_underline);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(Translated("zunela", "色:"), effects));
  colorRow->addWidget(m_color, 1);
  effectsLayout->addLayout(colorRow);

  m_sample = new QLabel(Translated("zunela", "Aaあア亜"), this);
  m_sample->setObjectName(QStringLiteral("Sample"));
  m_sample->setAlignment(Qt::AlignCenter);
  m_sample->setMinimumSize(260, 80);
  m_sample->setFrameShape(QFrame::StyledPanel);
  // A label does not fill its background by default; without this the white set in UpdateSample
  // would not show.
  m_sample->setAutoFillBackground(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Translated("zunela", "キャンセル"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Translated("zunela", "フォント名:"), m_name);
  form->addRow(Translated("zunela", "スタイル:"), m_face);
  form->addRow(Translated("zunela", "サイズ:"), m_size);
  auto* sampleBox = new QGroupBox(Translated("zunela", "サンプル"), this);
  auto* sampleLayout = new QVBoxLayout(sampleBox);
  sampleLayout->addWidget(m_sample);
  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(effects);
  right->addWidget(sampleBox);
  columns->addLayout(right, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(columns);
  root->addWidget(buttons);

  // Connected only now, because UpdateSample reads all the input widgets through Style, and later
  // ones such as m_color would still be null while the first are being filled.
  connect(m_name, &QComboBox::currentTextChanged, this, &FontDialog::UpdateSample);
  connect(m_size, &QComboBox::currentTextChanged, this, &FontDialog::UpdateSample);
  connect(m_face, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
  connect(m_color, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
  connect(m_strike, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
  connect(m_underline, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
  UpdateSample();
}

// Reads the widgets afresh at each call and serves both the sample and the result, so the two
// agree except for the sample's size cap.
CommentStyle FontDialog::Style() const {
  CommentStyle s = m_initial;
  // Left as it opened, the face keeps the name it came with.
  if (m_name->currentText() != m_shownInitialName) s.fontName = m_name->currentText();
  const int face = m_face->currentIndex();
  s.bold = face == kBold || face == kBoldItalic;
  s.italic = face == kItalic || face == kBoldItalic;
  bool ok = false;
  const double size = m_size->currentText().toDouble(&ok);
  // An empty box, 0 or 1000 leaves the initial size, not the last valid one typed.
  if (ok && size > 0 && size < 1000) s.size = size;
  s.strikeout = m_strike->isChecked();
  s.underline = m_underline->isChecked();
  s.color = m_color->currentData().value<QColor>();
  return s;
}

void FontDialog::UpdateSample() {
  const CommentStyle s = Style();
  QFont f = s.Font();
  // The sample shows the face; a huge size would only burst the dialog.
  if (f.pointSizeF() > 36) f.setPointSizeF(36);
  // f is a local copy: at 72 points the sample is drawn at 36, while Style still returns 72.
  m_sample->setFont(f);
  QPalette pal = m_sample->palette();
  pal.setColor(QPalette::WindowText, s.color);
  pal.setColor(QPalette::Window, Qt::white);
  m_sample->setPalette(pal);
}

// exec blocks until the dialog closes, and the widgets live until this returns, so Style can still
// read them. OK returns a style even when nothing was changed, so the caller treats it as a
// choice.
std::optional<CommentStyle> FontDialog::GetStyle(const CommentStyle& initial, QWidget* parent) {
  FontDialog dialog(initial, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Style();
}
