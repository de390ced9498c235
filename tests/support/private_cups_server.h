// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A CUPS scheduler of the test's own: configuration, spool and a unix socket in a
// temporary folder, never the machine's queues. Clients reach it through
// CUPS_SERVER, which must be set before the first printer is looked up.
class PrivateCupsServer {
 public:
  PrivateCupsServer();
  ~PrivateCupsServer();

  QString SocketPath() const;
  // Sets CUPS_SERVER for this process and its children.
  void Export() const;

  // Starts cupsd and waits (bounded) until it answers. False with a reason when the
  // scheduler is missing or cannot run here.
  bool Start(QString* why);
  // A queue writing each job into outputFile through the file: device.
  bool AddQueue(const QString& name, const QString& ppdText, const QString& outputFile,
                QString* why);
  // A driverless queue for a network printer: the scheduler writes its PPD from the
  // printer's own IPP attributes, as `lpadmin -m everywhere` does on a user's machine.
  // Waits (bounded) until the PPD is there.
  bool AddEverywhereQueue(const QString& name, const QString& uri, QString* why);
  // Runs one of the scheduler's tools (lpadmin, cupsreject, ...) against it.
  bool Tool(const QString& name, const QStringList& args, QString* output = nullptr) const;
  // Sends a signal to the scheduler (SIGSTOP freezes it, SIGKILL ends it).
  void Signal(int signal) const;
  // True while any job is still pending or processing.
  bool JobsPending() const;
  QString Folder() const { return m_dir.path(); }

 private:
  bool Run(const QString& program, const QStringList& args, QString* output,
           int timeoutMs = 20000) const;

  QTemporaryDir m_dir;
  QProcess m_cupsd;
};
