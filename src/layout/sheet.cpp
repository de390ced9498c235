// SPDX-License-Identifier: GPL-3.0-or-later

#include "layout/sheet.h"
#include "core/translated.h"

#include "core/messenger.h"
#include "core/picture_source.h"
#include "layout/fill_crop.h"
#include "layout/layout_extents.h"
#include "layout/numbers.h"
#include "layout/printer_offset.h"

#include <QStringList>

#include <algorithm>

using numbers::DecimalText;
using numbers::LeadingNumber;
using numbers::RoundEven;

namespace {

// Holds the state of one sheet and keeps its texts, slot sizes, pictures and margins in step.
// Sizes live as texts: SetSizeText limits a new one to the paper's maximum, resizes the slots of
// its class and renews the ratio label. ApplyPaper and ApplyLayout rebuild the sheet by the same
// route, so the paper must be checked before sizes are written. A slot's class is the first
// character of its caption, which is how a size finds its slots. Changes end in Notify, which
// stays silent while a Batch is open and otherwise re-cuts cropped slots and emits Changed.
constexpr float kColumnLeft[2] = {240, 1560};
constexpr float kRowTop[4] = {240, 1240, 2240, 3240};
constexpr float kCommentRowTop[2] = {1523.5f, 2807};  // rows 1 and 2 in comment mode

// Texts that reset a size box to its maximum, per paper.
QStringList ResetTexts(PaperKind paper, int box) {
  const QString two = QStringLiteral("00");
  const QString three = QStringLiteral("000");
  switch (paper) {
    case PaperKind::A4:
      return box < 2 ? QStringList{two} : QStringList{three, two};
    case PaperKind::B5:
      // Boxes run in width and height pairs for small, middle and large, so 3 is the middle height
      // and 4 the large width.
      if (box == 3 || box == 4) return {three};
      return {two};
    case PaperKind::Hagaki:
      return {two};
  }
  return {};
}

// A reset text, or one whose number is over the box's maximum, stands for the maximum.
QString ClampedSizeText(const std::optional<PaperKind>& paper, int box, const QString& text) {
  if (!paper) return text;
  const int max = DefaultSize(*paper, box);
  if (ResetTexts(*paper, box).contains(text) || LeadingNumber(text) > max)
    return QString::number(max);
  return text;
}

struct SlotUse {
  bool visible;
  QChar cls;
  float width;
  float height;
};

// The slot table of a layout: visibility, class and nominal on-screen size.
std::array<SlotUse, kSlots> SlotTable(LayoutKind layout) {
  // These sizes last only while no paper is checked. With one, WriteDefaults replaces them by the
  // sizes in the boxes right after the table is applied.
  const SlotUse s{true, QChar(u'小'), 1205, 900};
  const SlotUse s0{true, QChar(u'小'), 1200, 900};
  const SlotUse m{true, QChar(u'中'), 1275, 1800};
  const SlotUse l{true, QChar(u'大'), 2400, 1800};
  const SlotUse h{false, QChar(), 0, 0};
  switch (layout) {
    case LayoutKind::Small8:
      return {s, s, s, s, s, s, s, s};
    case LayoutKind::S4m2:
      return {s0, s0, s0, s0, m, m, h, h};
    case LayoutKind::S4l1:
      return {s0, s0, s0, s0, l, h, h, h};
    case LayoutKind::L1m1s2:
      return {s, m, s, h, l, h, h, h};
    case LayoutKind::Middle4:
      return {m, m, h, h, m, m, h, h};
    case LayoutKind::M2l1:
      return {m, m, h, h, l, h, h, h};
    case LayoutKind::Large2:
      // Slots run left to right, then down, so 0 and 4 are the left ends of rows 0 and 2. A large
      // picture there covers two columns and two rows.
      return {l, h, h, h, l, h, h, h};
    case LayoutKind::Small6t:
      return {s, s, s, s, s, s, h, h};
  }
  return {};
}

}  // namespace

// Commands nest (a paper command writes sizes, which run their own handling):
// views hear about it once, when the outermost command ends.
class Batch {
 public:
  explicit Batch(int& depth) : m_depth(depth) { ++m_depth; }
  ~Batch() { --m_depth; }
  // A copy would lower the shared counter a second time for a single raise, and Notify would speak
  // too early or stay silent wrongly.
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  int& m_depth;
};

// Writes the fields directly instead of through the setters, so no Changed is emitted during
// construction.
Sheet::Sheet(const PrinterCaps* printer, QObject* parent) : QObject(parent), m_printer(printer) {
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = m_page.slots[size_t(i)];
    s.caption = QString(QChar(u'小'));
    // Even slots stand in the left column and odd ones in the right: slot 5 gets left 1560 and top
    // 2240.
    s.left = kColumnLeft[i % 2];
    s.top = kRowTop[i / 2];
    s.picture = BlankPicture();
    s.photo = BlankPhoto();
  }
  for (int b = 0; b < kSizeBoxes; ++b) {
    m_page.sizeText[size_t(b)] = QString::number(DefaultSize(PaperKind::A4, b));
    // The minimum starts at 0 and becomes 1 once SpinSize has written a size with a paper checked.
    m_page.spin[size_t(b)] = {0, DefaultSize(PaperKind::A4, b)};
  }
  // The buttons take the size of the texts they show, so that the designed sheet
  // prints at the sizes in the boxes.
  ResizeAllClasses();
}

// One shared photo stands for "empty". SetSlotCrop compares its key to recognise a slot without a
// picture, so emptied slots must get this one and not a new white photo.
const Photo& Sheet::BlankPhoto() {
  static const Photo blank(BlankPicture());
  return blank;
}

const QImage& Sheet::BlankPicture() {
  static const QImage blank = [] {
    QImage img(76, 76, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
  }();
  return blank;
}

bool Sheet::PaperChecked(PaperKind paper) const {
  return m_page.paperChecked[size_t(static_cast<int>(paper))];
}

bool Sheet::LayoutChecked(LayoutKind layout) const {
  return m_page.layoutChecked[size_t(LayoutIndex(layout))];
}

// If several layouts are checked, the first in kLayoutCheckOrder wins; with none checked the
// result is empty.
std::optional<LayoutKind> Sheet::Layout() const {
  for (LayoutKind k : kLayoutCheckOrder) {
    if (LayoutChecked(k)) return k;
  }
  return std::nullopt;
}

double Sheet::SizeValue(int box) const { return LeadingNumber(m_page.sizeText[size_t(box)]); }

std::array<double, kSizeBoxes> Sheet::SizeValues() const {
  std::array<double, kSizeBoxes> values{};
  for (int b = 0; b < kSizeBoxes; ++b) values[size_t(b)] = SizeValue(b);
  return values;
}

QSizeF Sheet::SampleBox(SizeClass cls) const { return m_page.sample[size_t(ClassIndex(cls))]; }

double Sheet::ShiftValue(int axis) const { return LeadingNumber(m_page.shiftText[size_t(axis)]); }

// One rule for all three, so that the check reports what prints: a fraction (".6"
// from a settings line) rounds ties to even like every position, and a minus sign
// that got in from a file moves nothing, as the print only moves right and down.
double Sheet::ShiftMm(int axis) const { return std::max(0.0, RoundEven(ShiftValue(axis))); }

double Sheet::MarginValue(int i) const { return LeadingNumber(m_page.marginText[size_t(i)]); }

double Sheet::OffsetMm(bool horizontal) const {
  return PrinterOffsetMm(m_printer, horizontal ? Axis::Horizontal : Axis::Vertical);
}

// The order counts: crops are cut to the new shapes before Changed goes out, so listeners do not
// see a picture cut for the old shape. KeepCropsToShape writes the slots directly, since calling a
// setter from here would come back into Notify.
void Sheet::Notify() {
  if (m_batch > 0) return;
  KeepCropsToShape();
  ForgetUndoAfterEdits();
  Q_EMIT Changed();
}

// A slot whose shape changed (a size typed, a layout applied) is cut again to it.
void Sheet::KeepCropsToShape() {
  for (Slot& s : m_page.slots) {
    if (!s.cropToFill || s.placed.IsNull()) continue;
    const QRectF part = FillCrop(s.placed.Size(), QSizeF(s.width, s.height));
    if (part == s.cropRect) continue;
    s.cropRect = part;
    s.photo = CropPhoto(s.placed, part, s.uncropped);
    s.picture = s.photo.Held();
  }
}

namespace {

// The crop `part` (in the photo's own pixels; `whole` is the photo's own size) made
// exactly `size` pixels, from a picture of the whole photo at any scale.
QImage CropOf(const QImage& picture, QSize whole, const QRectF& part, QSize size) {
  if (picture.isNull() || size.isEmpty() || whole.isEmpty()) return {};
  const double sx = double(picture.width()) / whole.width();
  const double sy = double(picture.height()) / whole.height();
  return ResampleRegion(
      picture, QRectF(part.left() * sx, part.top() * sy, part.width() * sx, part.height() * sy),
      size);
}

}  // namespace

// A photo of the crop, whose every picture (slot, preview, print, export) is resampled
// from the photo's pixels under the crop, fractions of a pixel and all, cut to the
// proportions of the place it is made for. A compressed photo stays compressed: each
// picture comes from a decode with the margin a stretched one has, not kept, so that
// the slot holds what it holds uncropped. `whole`, when given, draws the button's.
Photo Sheet::CropPhoto(const Photo& placed, const QRectF& part, const QImage& whole) {
  const QSize size = part.size().toSize().expandedTo(QSize(1, 1));
  const QSize full = placed.Size();
  Photo photo = Photo::MadeToShape(
      size,
      [placed, full, size](QSize atLeast, QSize exact, QSizeF shape) {
        const QSize target = exact.isValid() ? exact : atLeast.isEmpty() ? size : atLeast;
        if (target.isEmpty()) return QImage();
        const QRectF region = FillCrop(full, Photo::ShapeOr(shape, target));
        // The whole photo at a scale where the crop has the margin's share of pixels.
        const double k =
            (exact.isValid() ? Photo::kDecodeMargin : 1) *
            std::max(target.width() / region.width(), target.height() / region.height());
        const QSize need =
            QSize(int(std::ceil(full.width() * k)), int(std::ceil(full.height() * k)))
                .boundedTo(full);
        return CropOf(placed.AtLeast(need), full, region, target);
      },
      placed.HeldBytes());
  // What the slot's button shows: the slot's screen size is far below this.
  constexpr int kShown = 1024;
  const QSize shown = size.width() > kShown || size.height() > kShown
                          ? size.scaled(kShown, kShown, Qt::KeepAspectRatio)
                          : size;
  photo.Offer(
      CropOf(whole.isNull() ? placed.Held() : whole, full, FillCrop(full, QSizeF(shown)), shown));
  return photo;
}

void Sheet::EmptySlot(Slot& slot) {
  slot.picture = BlankPicture();
  slot.photo = BlankPhoto();
  slot.cropToFill = false;
  slot.uncropped = QImage();
  slot.placed = Photo();
  slot.cropRect = QRectF();
}

void Sheet::ApplyPaper(PaperKind paper) {
  {
    Batch batch(m_batch);
    const ClearingGroup undoStep(*this, Translated("zunela", "用紙の変更"));
    m_cleared = true;
    for (PaperKind p : kAllPapers) m_page.paperChecked[size_t(static_cast<int>(p))] = p == paper;
    CheckLayoutOnly(LayoutKind::Small8);

    if (paper == PaperKind::A4) m_page.commentCanvasWidth = 4800;
    if (paper == PaperKind::B5) m_page.commentCanvasWidth = 4400;
    m_page.idTextEnabled = false;
    m_page.small6tEnabled = paper != PaperKind::Hagaki;
    if (paper != PaperKind::Hagaki) m_bmpSaveEnabled = true;
    if (CommentMode()) LeaveCommentMode();
    for (int i = 0; i < kCommentSlots; ++i) {
      m_page.slots[size_t(i)].comment.clear();
      m_page.slots[size_t(i)].measuredWidth.clear();
    }
    m_page.marginsEnabled = false;
    m_page.marginFrameCaption = Translated("zunela", "余白情報");

    m_page.frameCaption = PaperText(paper);
    m_page.frameHeight = paper == PaperKind::Hagaki ? 4404 : 4210;
    if (paper == PaperKind::A4) m_page.frameWidth = 2976;

    for (Slot& s : m_page.slots) {
      s.visible = true;
      s.caption = QString(QChar(u'小'));
      s.width = 1205;
      s.height = 900;
      EmptySlot(s);
    }
    // Limits first, so that the three-digit defaults fit after はがき.
    for (int b = 0; b < kSizeBoxes; ++b) m_page.sizeMaxLength[size_t(b)] = DigitLimit(paper, b);
    WriteDefaults(paper);

    m_page.shiftText = {QStringLiteral("0"), QStringLiteral("0")};

    const MarginPaper mp = CheckMarginPaper(paper);
    RecomputeMargins(paper, mp.widthMm, mp.heightMm, {mp.column / kTwipsPerMm + SizeValue(0)},
                     {mp.row3 / kTwipsPerMm + SizeValue(1)});
  }
  Notify();
}

void Sheet::WriteDefaults(PaperKind paper) {
  for (int b = 0; b < kSizeBoxes; ++b) SetSizeText(b, QString::number(DefaultSize(paper, b)));
  // Writing a text the box already holds runs no change handling, yet the buttons
  // were just given nominal sizes: bring them back to the sizes in the boxes.
  ResizeAllClasses();
}

// Puts rows 1 and 2 back at their usual tops and shows the last two slots again.
void Sheet::LeaveCommentMode() {
  m_page.slots[2].top = m_page.slots[3].top = kRowTop[1];
  m_page.slots[4].top = m_page.slots[5].top = kRowTop[2];
  m_page.slots[6].visible = m_page.slots[7].visible = true;
  m_page.label7.clear();
}

void Sheet::CheckLayoutOnly(LayoutKind layout) {
  for (LayoutKind k : kAllLayouts) m_page.layoutChecked[size_t(LayoutIndex(k))] = k == layout;
}

void Sheet::CheckStartupItems() {
  // At the first start the sheet is A4 with small8. When 設定読込 re-runs start-up and
  // the file is gone, nothing else resets the checks: they must keep naming the sheet
  // that stays, or the save command and the new-sheet dialog would see two layouts.
  const PaperKind paper = Paper().value_or(PaperKind::A4);
  for (PaperKind p : kAllPapers) m_page.paperChecked[size_t(static_cast<int>(p))] = p == paper;
  CheckLayoutOnly(Layout().value_or(LayoutKind::Small8));
  Notify();
}

// Margin texts are 0 top, 1 left, 2 bottom, 3 right. Left and top are written first because right
// and bottom read them back. With w 210, a left margin of 4 and terms 94.5 and 85, 26.5 remains
// and is written as 26, ties going to even. Nothing is clamped, so pictures reaching past the
// paper give a negative text.
void Sheet::RecomputeMargins(PaperKind /*paper*/, double w, double h,
                             const QList<double>& rightExtent, const QList<double>& bottomExtent) {
  m_page.marginText[1] = DecimalText(OffsetMm(true) + ShiftMm(0));
  m_page.marginText[0] = DecimalText(OffsetMm(false) + ShiftMm(1));
  double right = w - MarginValue(1);
  for (double term : rightExtent) right -= term;
  double bottom = h - MarginValue(0);
  for (double term : bottomExtent) bottom -= term;
  m_page.marginText[3] = DecimalText(RoundEven(right));
  m_page.marginText[2] = DecimalText(RoundEven(bottom));
  Notify();
}

void Sheet::SetLabel4(int index, const QString& text) {
  if (index == 0) {
    if (const auto paper = PaperFromText(text)) return RequestPaper(*paper);
  } else if (const auto layout = LayoutFromLabelName(text)) {
    return RequestLayout(*layout);
  }
  m_page.label4[size_t(index)] = text;
  Notify();
}

void Sheet::RequestPaper(PaperKind paper) {
  m_page.label4[0] = PaperText(paper);
  ApplyPaper(paper);
}

void Sheet::RequestLayout(LayoutKind layout) {
  m_page.label4[1] = QString::fromUtf8(Spelling(layout).labelName);
  ApplyLayout(layout);
}

void Sheet::ApplySlotTable(LayoutKind layout) {
  const auto table = SlotTable(layout);
  for (int i = 0; i < kSlots; ++i) {
    const SlotUse& use = table[size_t(i)];
    Slot& s = m_page.slots[size_t(i)];
    s.visible = use.visible;
    if (!use.visible) continue;  // hidden slots keep caption and size
    s.caption = QString(use.cls);
    s.width = use.width;
    s.height = use.height;
  }
}

void Sheet::ApplyLayout(LayoutKind layout) {
  {
    Batch batch(m_batch);
    const ClearingGroup undoStep(*this, Translated("zunela", "レイアウトの変更"));
    m_cleared = true;
    const LayoutKind base = layout == LayoutKind::Small6t ? LayoutKind::Small8 : layout;
    CheckLayoutOnly(base);
    m_page.idTextEnabled = false;
    const auto paper = Paper();
    if (paper == PaperKind::A4) m_bmpSaveEnabled = true;
    if (CommentMode()) LeaveCommentMode();
    m_page.shiftText = {QStringLiteral("0"), QStringLiteral("0")};
    for (int i = 0; i < kCommentSlots; ++i) m_page.slots[size_t(i)].comment.clear();
    for (Slot& s : m_page.slots) EmptySlot(s);
    ApplySlotTable(base);
    if (paper) {
      WriteDefaults(*paper);
      const MarginPaper mp = LayoutMarginPaper(*paper);
      const auto ext = LayoutExtents(base, mp, SizeValues());
      RecomputeMargins(*paper, mp.widthMm, mp.heightMm, ext.right, ext.bottom);
    }

    if (layout == LayoutKind::Small6t) {
      CheckLayoutOnly(LayoutKind::Small6t);
      m_page.idTextEnabled = true;
      m_page.slots[2].top = m_page.slots[3].top = kCommentRowTop[0];
      m_page.slots[4].top = m_page.slots[5].top = kCommentRowTop[1];
      m_page.slots[6].visible = m_page.slots[7].visible = false;
      m_page.label7 = QStringLiteral("text");
      m_page.marginsEnabled = true;
      // On はがき the layout is not offered; the margins stay those of small8.
      if (paper == PaperKind::A4 || paper == PaperKind::B5) {
        const MarginPaper mp = LayoutMarginPaper(*paper);
        const auto ext = LayoutExtents(LayoutKind::Small6t, mp, SizeValues());
        RecomputeMargins(*paper, mp.widthMm, mp.heightMm, ext.right, ext.bottom);
      }
    }
  }
  Notify();
}

// Accepts ASCII digits and backspace, which is character 8. The second value is set only for a key
// refused in box 0.
Sheet::KeyVerdict Sheet::FilterSizeKey(int box, QChar key) {
  const bool ok = (key >= u'0' && key <= u'9') || key == QChar(8);
  return {ok, !ok && box == 0};
}

// Finds what an edit inserted by stripping the common start and end of both texts, then keeps only
// its digits. With "21" turned into "2a51" and a limit of 3, the start is "2", the end "1" and the
// insertion "a5"; the "a" goes and the result is "251".
Sheet::EditVerdict Sheet::KeepInsertedDigits(const QString& before, const QString& after,
                                             int limit) {
  const qsizetype n = std::min(before.size(), after.size());
  qsizetype head = 0;
  while (head < n && before[head] == after[head]) ++head;
  qsizetype tail = 0;
  // Stopping at n - head keeps start and end from claiming the same character, as when "11"
  // becomes "111".
  while (tail < n - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  const QStringView inserted = QStringView(after).mid(head, after.size() - head - tail);
  QString digits;
  for (QChar c : inserted) {
    if (c >= u'0' && c <= u'9') digits += c;
  }
  // Taken before the truncation, so digits dropped for lack of room do not count as removed
  // characters.
  const bool removed = digits.size() != inserted.size();
  digits.truncate(std::max<qsizetype>(0, limit - head - tail));
  return {after.left(head) + digits + after.right(tail), removed};
}

void Sheet::SetSizeText(int box, const QString& text) {
  // A text refused for the maximum still counts as a change: the box then shows the
  // maximum again, even where it already held it.
  if (m_page.sizeText[size_t(box)] == text) return;
  m_page.sizeText[size_t(box)] = ClampedSizeText(Paper(), box, text);
  {
    Batch batch(m_batch);
    ChangeSize(box);
  }
  Notify();
}

void Sheet::ChangeSize(int box) {
  ResizeClass(box);
  const int cls = box / 2;
  const double w = SizeValue(2 * cls);
  const double h = SizeValue(2 * cls + 1);
  // A zero width leaves the ratio undefined: the label then shows nothing.
  m_page.ratio[size_t(cls)] = w == 0 ? QString() : DecimalText(numbers::RoundEven2(h / w));
}

// Converts one box from mm to sheet units and gives the result to the sample box and the slots of
// that class. Without a paper there is no scale, so nothing changes.
void Sheet::ResizeClass(int box) {
  const auto paper = Paper();
  if (!paper) return;
  const int cls = box / 2;
  const bool isHeight = box % 2 == 1;
  // Only a settings line can bring a minus sign; a negative size would print the
  // picture mirrored, leftwards or upwards from its place.
  const double mm = std::max(0.0, SizeValue(box));
  const float v = static_cast<float>(mm * kTwipsPerMm / SheetScale(*paper));
  QSizeF& sample = m_page.sample[size_t(cls)];
  if (isHeight) {
    sample.setHeight(v);
  } else {
    sample.setWidth(v);
  }
  const QChar c = ClassChar(ClassFromIndex(cls));
  for (Slot& s : m_page.slots) {
    // Hidden slots are resized too, as only the caption counts. AssignSlot keeps the class
    // character in front of the file name, so filled slots still match.
    if (s.caption.isEmpty() || s.caption.front() != c) continue;
    if (isHeight) {
      s.height = v;
    } else {
      s.width = v;
    }
  }
}

void Sheet::ResizeAllClasses() {
  for (int b = 0; b < kSizeBoxes; ++b) ResizeClass(b);
}

void Sheet::SpinSize(int box, int delta) {
  const SpinRange range = m_page.spin[size_t(box)];
  // The fraction is cut off before stepping: "85.7" and a delta of 1 give 86.
  const int current = static_cast<int>(SizeValue(box));
  const int next = std::clamp(current + delta, range.minimum, range.maximum);
  // At the end of the range nothing is written, except that an empty box still gets its number.
  if (next == current && !m_page.sizeText[size_t(box)].isEmpty()) return;
  SetSizeText(box, QString::number(next));
  if (const auto paper = Paper()) m_page.spin[size_t(box)] = {1, DefaultSize(*paper, box)};
  // SetSizeText has already notified, but before the spin range changed.
  Notify();
}

void Sheet::FillRatioLabels() {
  for (int cls = 0; cls < 3; ++cls) {
    const double w = SizeValue(2 * cls);
    const double h = SizeValue(2 * cls + 1);
    m_page.ratio[size_t(cls)] = w == 0 ? QString() : DecimalText(numbers::RoundEven2(h / w));
  }
  Notify();
}

void Sheet::Fit(int classIndex, const PictureSource& picture, Messenger& messenger) {
  if (!picture.HasSelection()) {
    messenger.Inform(Translated("zunela", "画像ファイルが選択されていません。"));
    return;
  }
  const int wBox = 2 * classIndex;
  const int hBox = wBox + 1;
  {
    Batch batch(m_batch);
    if (const auto paper = Paper()) {
      SetSizeText(wBox, QString::number(DefaultSize(*paper, wBox)));
      SetSizeText(hBox, QString::number(DefaultSize(*paper, hBox)));
    }
    const QSize size = picture.LoadedSize();
    if (size.width() > 0 && size.height() > 0) {
      const double r = numbers::Significant15(double(size.height()) / double(size.width()));
      m_page.label2 = DecimalText(r);
      const double x = SizeValue(wBox);
      const double y = SizeValue(hBox);
      if (y >= x * r) {
        SetSizeText(hBox, DecimalText(RoundEven(x * r)));
      } else {
        SetSizeText(wBox, DecimalText(RoundEven((1 / r) * y)));
      }
      m_page.label6 = DecimalText(r);
    }
  }
  Notify();
}

bool Sheet::FilterShiftKey(QChar key) { return (key >= u'0' && key <= u'9') || key == QChar(8); }

void Sheet::SetShiftText(int axis, const QString& text) {
  if (m_page.shiftText[size_t(axis)] == text) return;
  m_page.shiftText[size_t(axis)] = text;
  // Written straight to the field, so this does not run the setter again.
  if (Paper() && text == QStringLiteral("00")) m_page.shiftText[size_t(axis)] = QStringLiteral("0");
  Notify();
}

// Steps within 0 to 99; as with the sizes, an empty box gets a number even when the value stays
// the same.
void Sheet::SpinShift(int axis, int delta) {
  const int current = static_cast<int>(ShiftValue(axis));
  const int next = std::clamp(current + delta, 0, 99);
  if (next == current && !m_page.shiftText[size_t(axis)].isEmpty()) return;
  SetShiftText(axis, QString::number(next));
}

// Lasts until RecomputeMargins next writes all four texts.
void Sheet::SetMarginText(int i, const QString& text) {
  m_page.marginText[size_t(i)] = text;
  Notify();
}

void Sheet::SetMarginsEnabled(bool enabled) {
  m_page.marginsEnabled = enabled;
  Notify();
}

void Sheet::SetMarginFrameCaption(const QString& caption) {
  m_page.marginFrameCaption = caption;
  Notify();
}

// A new first character changes the slot's class but not its size, which follows when a box of
// that class is next handled.
void Sheet::SetSlotCaption(int i, const QString& caption) {
  m_page.slots[size_t(i)].caption = caption;
  Notify();
}

void Sheet::SetSlotPicture(int i, const QImage& picture) {
  Slot& s = m_page.slots[size_t(i)];
  EmptySlot(s);
  if (!picture.isNull()) {
    s.picture = picture;
    s.photo = Photo(picture);
  }
  Notify();
}

void Sheet::SetSlotPhoto(int i, const Photo& photo) {
  Slot& s = m_page.slots[size_t(i)];
  EmptySlot(s);
  if (!photo.IsNull()) {
    const QImage held = photo.Held();
    // A photo may hold no decoded pixels; the slot then shows the blank picture while the photo
    // itself is still stored.
    if (!held.isNull()) s.picture = held;
    s.photo = photo;
  }
  Notify();
}

bool Sheet::Filled(int i) const {
  const Photo& photo = m_page.slots[size_t(i)].photo;
  return !photo.IsNull() && photo.Key() != BlankPhoto().Key();
}

void Sheet::SetSlotCrop(int i, bool crop) {
  Slot& s = m_page.slots[size_t(i)];
  if (crop == s.cropToFill || !Filled(i)) return;
  if (crop) {
    // The button's picture is cut from the whole pixels, decoded once for it and
    // dropped: a compressed photo stays compressed while cropped.
    const QImage whole = s.photo.HasDecoder() ? s.photo.Whole() : s.picture;
    if (whole.isNull()) return;
    s.placed = s.photo;
    if (!s.photo.HasDecoder()) s.uncropped = whole;
    s.cropToFill = true;
    s.cropRect = FillCrop(s.placed.Size(), QSizeF(s.width, s.height));
    s.photo = CropPhoto(s.placed, s.cropRect, whole);
    s.picture = s.photo.Held();
  } else {
    // Back to the photo as placed.
    s.photo = s.placed.IsNull() ? Photo(s.uncropped) : s.placed;
    const QImage held = s.photo.Held();
    s.picture = held.isNull() ? BlankPicture() : held;
    s.placed = Photo();
    s.uncropped = QImage();
    s.cropRect = QRectF();
    s.cropToFill = false;
  }
  Notify();
}

// Slots beyond the comment slots are ignored, so AssignSlot can pass any slot number.
void Sheet::SetComment(int i, const QString& text, const CommentStyle& style) {
  if (i < 0 || i >= kCommentSlots) return;
  m_page.slots[size_t(i)].comment = text;
  m_page.slots[size_t(i)].commentStyle = style;
  Notify();
}

void Sheet::SetCommentStyle(int i, const CommentStyle& style) {
  if (i < 0 || i >= kCommentSlots) return;
  m_page.slots[size_t(i)].commentStyle = style;
  Notify();
}

void Sheet::SetMeasuredWidth(int i, const QString& text) {
  if (i < 0 || i >= kCommentSlots) return;
  m_page.slots[size_t(i)].measuredWidth = text;
  Notify();
}

void Sheet::SetFileLabel(int i, const QString& text) {
  if (i < 0 || i >= kCommentSlots) return;
  m_page.slots[size_t(i)].fileLabel = text;
  Notify();
}

void Sheet::SetCommentItemVisible(bool visible) {
  m_idTextVisible = visible;
  Notify();
}

// ApplyPaper for A4 and B5, and ApplyLayout on A4, switch this on again.
void Sheet::SetBmpSaveEnabled(bool enabled) {
  m_bmpSaveEnabled = enabled;
  Notify();
}

// Slots keep the style they already have; AssignSlot hands this one to the next comment it writes.
void Sheet::SetCurrentStyle(const CommentStyle& style) {
  m_style = style;
  Notify();
}

void Sheet::SetPrinterPaperText(const QString& text) {
  m_text10 = text;
  Notify();
}
