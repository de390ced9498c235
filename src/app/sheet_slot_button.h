#pragma once

#include <QPushButton>
#include <QStringList>

// A slot button of the sheet frame. Its caption, the class character and the file
// name, wraps onto as many lines as the button holds and is cut with an ellipsis
// only at the end, so that the class and the start of the name always show.
class SheetSlotButton : public QPushButton {
  Q_OBJECT

 public:
  explicit SheetSlotButton(QWidget* parent = nullptr);

  void SetCaption(const QString& caption);
  QString Caption() const { return m_caption; }

  // The lines a caption is drawn in within `area`: wrapped at word boundaries or,
  // for a name without any, anywhere; the last line that fits ends in an ellipsis
  // when text is left over. Empty when not even one line fits.
  static QStringList CaptionLines(const QString& caption, const QFont& font, QSize area);
  // The lines this button shows now.
  QStringList ShownLines() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect TextArea() const;

  QString m_caption;
};
