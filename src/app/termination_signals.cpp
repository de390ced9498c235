// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace {

// Turns SIGTERM and SIGINT into one ordinary call on the event loop. The signal handler writes a
// byte into one end of a socket pair, and a notifier on the other end reads it and runs the
// callback. The pair also marks the setup as done, so a second call changes nothing. The
// application object must exist first, as it owns the notifier.
int g_fds[2] = {-1, -1};

// Only async-signal-safe work here: the event loop does the rest.
void OnSignal(int /*signal*/) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_fds[0], &byte, 1);
}

}  // namespace

void HandleTerminationSignals(std::function<void()> handler) {
  if (g_fds[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0) return;
  auto* notifier =
      new QSocketNotifier(g_fds[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [notifier, handler = std::move(handler)] {
                     char byte = 0;
                     [[maybe_unused]] const auto got = ::read(g_fds[1], &byte, 1);
                     // Disabled before the callback, so that a further signal cannot start it
                     // again from a nested event loop.
                     notifier->setEnabled(false);  // once is enough
                     handler();
                   });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, when the socket and its reader are ready. If the socket pair cannot be made,
  // the signals keep their former effect.
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
