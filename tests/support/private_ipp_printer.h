// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// Network printers of the test's own: CUPS's reference IPP Everywhere printer, one
// process per printer on a loopback port chosen at run time, each described by an
// attribute file, with a private D-Bus bus for it. Every job it takes is kept as a
// file. Nothing reaches the machine's own bus or printers.
class PrivateIppPrinters {
 public:
  PrivateIppPrinters();
  ~PrivateIppPrinters();

  // Starts the bus. False with a reason when the tools are missing or cannot run.
  bool Start(QString* why);
  // Starts a printer with these attribute lines (the printer's media, margins,
  // formats and supplies) and waits until it answers.
  bool Add(const QString& name, const QString& attributes, QString* why);
  // Ends a printer's process, as a printer switched off or unplugged.
  void End(const QString& name);
  QString Uri(const QString& name) const;
  // The printer's own pages, as a browser reaches them ("/media", "/supplies").
  QString WebUrl(const QString& name, const QString& page) const;
  // Asks one of the printer's own pages, as a browser would; its forms take their
  // fields in the query ("/media?size0=...&level0=0"). True once it answered.
  bool Get(const QString& name, const QString& pathAndQuery) const;
  // The newest job file the printer received; empty when none.
  QString LastJobFile(const QString& name) const;
  // Removes the job files received so far.
  void ForgetJobs(const QString& name) const;

 private:
  struct Printer {
    int port = 0;
    QString spool;
    std::unique_ptr<QProcess> process;
  };

  QTemporaryDir m_dir;
  QString m_busAddress;
  QProcess m_bus;
  QMap<QString, std::shared_ptr<Printer>> m_printers;
};
