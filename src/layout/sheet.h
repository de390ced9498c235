// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/comment_style.h"
#include "core/photo.h"
#include "core/translated.h"
#include "layout/sheet_types.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

class Messenger;
class PictureSource;
class PrinterCaps;

// One of the eight picture positions of the sheet, with the on-screen button state
// that printing reads back.
struct Slot {
  QString caption;      // class character, then "." and the picture's description
  bool visible = true;  // part of the layout
  // On-screen rectangle in twips relative to the sheet frame. Single precision on
  // purpose: printing scales these exact values back up.
  float left = 0;
  float top = 0;
  float width = 1200;
  float height = 900;
  QImage picture;  // the blank placeholder while empty; shared, never copied per slot
  // What printing and the preview make the slot's pictures from: the picture itself,
  // or for a large JPEG its compressed data (then `picture` is the scale decoded at
  // the click, the blank placeholder while that decode runs).
  Photo photo;
  // Crop to fill: `photo` is then the centre of `placed` cut to the slot's shape, and
  // `picture` the smallest picture made of it, so that everything drawn from the slot
  // shows the crop.
  bool cropToFill = false;
  QImage uncropped;  // a photo placed as whole pixels, while cropped; null otherwise
  QRectF cropRect;   // the part of the photo shown, in its pixels, not rounded
  Photo placed;      // the photo as placed, while cropped: crop off goes back to it

  // Comment record, used on slots 0..5 in the comment layout.
  QString comment;
  CommentStyle commentStyle;
  QString measuredWidth;  // millimetres as decimal text
  QString fileLabel;      // file name of the picture last assigned in the comment layout

  bool operator==(const Slot&) const = default;
};

// Spinner range of a size box.
struct SpinRange {
  int minimum = 0;
  int maximum = 0;

  bool operator==(const SpinRange&) const = default;
};

// The part of the page state that the sheet-clearing commands replace: the sheet
// holds one, and an undo step is a copy of it. Pictures are implicitly shared, so a
// copy costs the slot list only.
struct SheetPage {
  QString frameCaption = QStringLiteral("A4");
  float frameWidth = 2976;
  float frameHeight = 4210;
  std::array<bool, 3> paperChecked{true, false, false};
  std::array<bool, 8> layoutChecked{true, false, false, false, false, false, false, false};
  QString label7;
  std::array<Slot, kSlots> slots;

  std::array<QString, kSizeBoxes> sizeText;
  std::array<int, kSizeBoxes> sizeMaxLength{2, 2, 2, 3, 3, 3};
  std::array<QSizeF, 3> sample;
  std::array<QString, 3> ratio;
  std::array<SpinRange, kSizeBoxes> spin;
  QString label2;  // FIT scratch
  QString label6;

  std::array<QString, 2> shiftText{QStringLiteral("0"), QStringLiteral("0")};
  std::array<QString, 4> marginText{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                    QStringLiteral("0")};
  bool marginsEnabled = false;
  QString marginFrameCaption = Translated("zunela", "余白情報");

  bool idTextEnabled = false;
  bool small6tEnabled = true;
  float commentCanvasWidth = 4800;
  std::array<QString, 2> label4;

  bool operator==(const SheetPage&) const = default;
};

// The single page state: paper, layout, slots, sizes, margins, shift and comment
// mode, with every command that rebuilds or edits it. Widgets only show it.
class Sheet : public QObject {
  Q_OBJECT

 public:
  // The printer may be null (no printer installed): offsets then read as 0.
  explicit Sheet(const PrinterCaps* printer = nullptr, QObject* parent = nullptr);

  const PrinterCaps* Printer() const { return m_printer; }

  // The all-white placeholder that an empty slot holds.
  static const QImage& BlankPicture();
  static const Photo& BlankPhoto();
  // What a slot shows: its picture, or the blank placeholder.
  static const QImage& ShownPicture(const QImage& picture) {
    return picture.isNull() ? BlankPicture() : picture;
  }

  // Views read these after every Changed.
  QString FrameCaption() const { return m_page.frameCaption; }
  std::optional<PaperKind> Paper() const { return PaperFromText(m_page.frameCaption); }
  float FrameWidth() const { return m_page.frameWidth; }
  float FrameHeight() const { return m_page.frameHeight; }
  bool PaperChecked(PaperKind paper) const;
  bool LayoutChecked(LayoutKind layout) const;
  // The checked layout item, first in the fixed test order.
  std::optional<LayoutKind> Layout() const;
  QString CommentModeCaption() const { return m_page.label7; }  // Label7
  bool CommentMode() const { return m_page.label7 == QStringLiteral("text"); }

  const Slot& SlotAt(int i) const { return m_page.slots[size_t(i)]; }
  // Whether slot `i` holds a photo: from the moment one is placed, whether it is kept
  // compressed (and not decoded yet) or as pixels. Every reader asks this.
  bool Filled(int i) const;
  std::optional<SizeClass> SlotClass(int i) const { return ClassFromCaption(SlotAt(i).caption); }

  QString SizeText(int box) const { return m_page.sizeText[size_t(box)]; }
  double SizeValue(int box) const;
  std::array<double, kSizeBoxes> SizeValues() const;  // Text1..Text6
  int SizeMaxLength(int box) const { return m_page.sizeMaxLength[size_t(box)]; }
  QSizeF SampleBox(SizeClass cls) const;  // Picture1, Picture3, Picture4 in twips
  QString RatioText(SizeClass cls) const { return m_page.ratio[size_t(ClassIndex(cls))]; }
  SpinRange SizeSpinRange(int box) const { return m_page.spin[size_t(box)]; }

  QString ShiftText(int axis) const { return m_page.shiftText[size_t(axis)]; }  // 0 = X, 1 = Y
  double ShiftValue(int axis) const;
  // What print, preview and the margin check move by: whole millimetres, never negative.
  double ShiftMm(int axis) const;

  QString MarginText(int i) const {
    return m_page.marginText[size_t(i)];
  }  // 0 top 1 left 2 bottom 3 right
  double MarginValue(int i) const;
  bool MarginsEnabled() const { return m_page.marginsEnabled; }
  QString MarginFrameCaption() const { return m_page.marginFrameCaption; }  // Frame5

  bool CommentItemEnabled() const { return m_page.idTextEnabled; }  // IDText
  bool CommentItemVisible() const { return m_idTextVisible; }
  bool CommentLayoutItemEnabled() const { return m_page.small6tEnabled; }  // IDSmall6t
  bool BmpSaveEnabled() const { return m_bmpSaveEnabled; }                 // Form3.Command3
  float CommentCanvasWidth() const { return m_page.commentCanvasWidth; }   // Formp0.Picture1
  QString PaperLabel() const { return m_page.label4[0]; }
  QString LayoutLabel() const { return m_page.label4[1]; }
  QString FitRatioText() const { return m_page.label6; }

  CommentStyle CurrentStyle() const { return m_style; }
  // Text10: the printer's paper as last detected; compared with the frame caption.
  QString PrinterPaperText() const { return m_text10; }

  // The commands that rebuild the sheet; only they clear it.
  void ApplyPaper(PaperKind paper);
  void ApplyLayout(LayoutKind layout);
  // Margins from the printer offsets and the shift. Each extent is a list of
  // millimetre terms subtracted left to right, as the layouts write them.
  void RecomputeMargins(PaperKind paper, double w, double h, const QList<double>& rightExtent,
                        const QList<double>& bottomExtent);
  // Start-up step 1: A4 and small8 at the first start; on a re-run the items of the
  // sheet being shown. Exactly one paper and one layout item stay checked.
  void CheckStartupItems();
  // Writing into the hidden dispatch labels runs the paper or layout command; a text
  // that names neither is kept and does nothing else.
  void SetLabel4(int index, const QString& text);
  // The same requests by kind, as the new-sheet dialog makes them: the label keeps
  // the request's spelling, as if it had been written.
  void RequestPaper(PaperKind paper);
  void RequestLayout(LayoutKind layout);

  // One level of undo of the commands that clear the sheet.
  // Everything run while a group is open is one step: the new-sheet dialog or a
  // settings read runs several paper and layout commands. Those commands open a
  // group of their own, so run alone each is a step too. A group in which no
  // clearing command ran leaves the previous step in place. The step lasts only
  // while the sheet is as the step left it: any later edit drops it, so that undo
  // never throws away work done since.
  class ClearingGroup {
   public:
    // `name` says what the step undoes; the outermost group's name is kept.
    explicit ClearingGroup(Sheet& sheet, const QString& name = {});
    ~ClearingGroup();
    ClearingGroup(const ClearingGroup&) = delete;
    ClearingGroup& operator=(const ClearingGroup&) = delete;

   private:
    Sheet& m_sheet;
  };
  bool InClearingGroup() const { return m_clearingDepth > 0; }
  bool CanUndo() const { return m_undo.has_value(); }
  // What Undo would undo, in words for the menu: "レイアウトの変更".
  QString UndoName() const { return m_undoName; }
  // Puts the sheet back as it was before the last clearing command; then there is
  // nothing left to undo.
  void Undo();
  void ForgetUndo();
  SheetPage Snapshot() const;

  // Sizes, the texts of Text1..Text6: each write resizes the slots of its class.
  struct KeyVerdict {
    bool accept;
    bool beep;
  };
  static KeyVerdict FilterSizeKey(int box, QChar key);
  // An edit that did not come through the key filter (a paste, a drop): the part it
  // inserted between `before` and `after` keeps only its digits, and of those only
  // as many as `limit` characters leave room for.
  struct EditVerdict {
    QString text;
    bool removed;  // something that was not a digit was taken out
  };
  static EditVerdict KeepInsertedDigits(const QString& before, const QString& after, int limit);
  // Runs the change handling when the text changes, as typing does.
  void SetSizeText(int box, const QString& text);
  // A spinner click: +1 or -1 within the spinner's range, then the range update.
  void SpinSize(int box, int delta);
  void FillRatioLabels();
  // FIT for class index 0..2 against the loaded picture.
  void Fit(int classIndex, const PictureSource& picture, Messenger& messenger);

  // The print shift, Text7 and Text8.
  static bool FilterShiftKey(QChar key);
  void SetShiftText(int axis, const QString& text);
  void SpinShift(int axis, int delta);

  // Margins are computed and reported, never typed.
  void SetMarginText(int i, const QString& text);
  void SetMarginsEnabled(bool enabled);
  void SetMarginFrameCaption(const QString& caption);

  void SetSlotCaption(int i, const QString& caption);
  // A new picture, stretched to the slot until crop to fill is asked for again.
  void SetSlotPicture(int i, const QImage& picture);
  void SetSlotPhoto(int i, const Photo& photo);
  // Crop to fill on or off for a slot holding a picture; an empty slot stays as it is.
  void SetSlotCrop(int i, bool crop);
  void SetComment(int i, const QString& text, const CommentStyle& style);
  void SetCommentStyle(int i, const CommentStyle& style);
  void SetMeasuredWidth(int i, const QString& text);
  void SetFileLabel(int i, const QString& text);
  void SetCommentItemVisible(bool visible);
  void SetBmpSaveEnabled(bool enabled);
  void SetCurrentStyle(const CommentStyle& style);
  void SetPrinterPaperText(const QString& text);

 Q_SIGNALS:
  // Any state changed; views refresh from the queries.
  void Changed();

 private:
  void ChangeSize(int box);
  void ResizeClass(int box);
  void ResizeAllClasses();
  void WriteDefaults(PaperKind paper);
  void LeaveCommentMode();
  void CheckLayoutOnly(LayoutKind layout);
  void ApplySlotTable(LayoutKind layout);
  double OffsetMm(bool horizontal) const;
  void Notify();
  void KeepCropsToShape();
  static Photo CropPhoto(const Photo& placed, const QRectF& part, const QImage& whole);
  static void EmptySlot(Slot& slot);
  void Restore(const SheetPage& snapshot);
  // Drops the undo step once the sheet is no longer the one it left.
  void ForgetUndoAfterEdits();

  const PrinterCaps* m_printer = nullptr;

  SheetPage m_page;
  bool m_idTextVisible = false;
  bool m_bmpSaveEnabled = true;

  CommentStyle m_style;
  QString m_text10;
  int m_batch = 0;  // nested commands notify once at the end

  int m_clearingDepth = 0;
  bool m_cleared = false;  // a clearing command ran inside the open group
  std::optional<SheetPage> m_beforeGroup;
  QString m_groupName;
  std::optional<SheetPage> m_undo;
  SheetPage m_afterStep;  // the sheet as the undo step left it
  QString m_undoName;
};
