// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/single_window.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr quint32 kVersion = 1;
constexpr char kTaken = 'k';
constexpr int kConnectMs = 500;
constexpr int kAnswerMs = 5000;

}  // namespace

SingleWindow::SingleWindow(const QString& programFolder, QObject* parent) : QObject(parent) {
  const QByteArray folder = QFileInfo(programFolder).absoluteFilePath().toUtf8();
  const QString key = QString::fromLatin1(
      QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The runtime folder is the session's and the user's alone; elsewhere the user's id
  // keeps users apart and the socket's own rights keep others out.
  m_name = !runtime.isEmpty() && QFileInfo(runtime).isDir()
               ? QDir(runtime).filePath(QStringLiteral("zunela-%1").arg(key))
               : QDir(QDir::tempPath())
                     .filePath(QStringLiteral("zunela-%1-%2").arg(::getuid()).arg(key));
}

SingleWindow::~SingleWindow() = default;

bool SingleWindow::HandOver(const QList<QByteArray>& photos, const QStringList& refused) const {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  if (!socket.waitForConnected(kConnectMs)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << kVersion << photos << refused;
  socket.write(message);
  if (!socket.waitForBytesWritten(kAnswerMs)) return false;
  while (socket.bytesAvailable() < 1) {
    if (!socket.waitForReadyRead(kAnswerMs)) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

bool SingleWindow::Listen(Take take) {
  m_take = std::move(take);
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(m_name)) {
    // Nobody answered on it (HandOver came first): a socket left by a killed run.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) return false;
  }
  connect(m_server, &QLocalServer::newConnection, this, &SingleWindow::Receive);
  return true;
}

void SingleWindow::Receive() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const auto read = [this, socket] {
      QDataStream in(socket);
      in.startTransaction();
      quint32 version = 0;
      QList<QByteArray> photos;
      QStringList refused;
      in >> version >> photos >> refused;
      if (!in.commitTransaction()) return;  // the rest is still coming
      if (version == kVersion) {
        socket->putChar(kTaken);
        socket->flush();
        // After answering: placing them may show a message, which waits for the user.
        QTimer::singleShot(0, this, [this, photos, refused] { m_take(photos, refused); });
      }
      socket->disconnectFromServer();
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    if (socket->bytesAvailable() > 0) read();
  }
}
