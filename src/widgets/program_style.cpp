// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/program_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

namespace {

class DeferredIconEngine : public QIconEngine {
 public:
  struct Shared {
    std::function<QIcon()> make;
    std::optional<QIcon> made;
  };
  explicit DeferredIconEngine(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

  QIconEngine* clone() const override { return new DeferredIconEngine(m_shared); }

  // Sizes here are in device pixels, as the engine behind an icon is asked: the made
  // icon is asked at a pixel ratio of 1, which hands the size through unchanged.
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Made().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return pixmap(size, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Made().availableSizes(mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state));
  }
  bool isNull() override { return Made().isNull(); }
  QString iconName() override { return Made().name(); }

 private:
  const QIcon& Made() {
    if (!m_shared->made) m_shared->made = std::exchange(m_shared->make, {})();
    return *m_shared->made;
  }

  std::shared_ptr<Shared> m_shared;
};

}  // namespace

QIcon DeferredIcon(std::function<QIcon()> make) {
  auto shared = std::make_shared<DeferredIconEngine::Shared>();
  shared->make = std::move(make);
  return QIcon(new DeferredIconEngine(std::move(shared)));
}

ProgramStyle::ProgramStyle(QStyle* base) : QProxyStyle(base) {}

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
  if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
    return QProxyStyle::standardIcon(icon, option, widget);
  // The bars ask with neither an option nor a widget that the picture depends on.
  return DeferredIcon([base = QPointer<QStyle>(baseStyle()), icon] {
    return base ? base->standardIcon(icon) : QIcon();
  });
}
