// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

// One window per user and program folder: a later start hands its photos to the window
// already running and ends, as a file manager's "Open with" expects. The meeting point
// is a local socket only the user can open, in the session's runtime folder.
class SingleWindow : public QObject {
  Q_OBJECT

 public:
  using Take = std::function<void(const QList<QByteArray>& photos, const QStringList& refused)>;

  explicit SingleWindow(const QString& programFolder, QObject* parent = nullptr);
  ~SingleWindow() override;

  // The socket's name for this user and program folder.
  QString ServerName() const { return m_name; }

  // Hands the photos, and the lines for those that could not be opened, to a running
  // window; true once it has taken them. Needs no application object and no display.
  bool HandOver(const QList<QByteArray>& photos, const QStringList& refused) const;

  // Takes the photos of every later start; false when the socket cannot be made (the
  // program then runs on alone).
  bool Listen(Take take);

 private:
  void Receive();

  QString m_name;
  QLocalServer* m_server = nullptr;
  Take m_take;
};
