// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <sys/types.h>
#include <unistd.h>

// Folder modes do not stop root. While one of these lives, a root test process runs
// as nobody (keeping root as its saved user, to come back); others are unchanged.
class Unprivileged {
 public:
  Unprivileged() {
    if (::geteuid() != 0) {
      m_ok = true;
      return;
    }
    m_ok = ::setresgid(kNobody, kNobody, 0) == 0 && ::setresuid(kNobody, kNobody, 0) == 0;
  }
  ~Unprivileged() {
    if (::getuid() == kNobody || ::geteuid() == kNobody) {
      [[maybe_unused]] const int u = ::setresuid(0, 0, 0);
      [[maybe_unused]] const int g = ::setresgid(0, 0, 0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

  // False when root could not give up its rights: read-only rows then skip.
  bool Ok() const { return m_ok; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool m_ok = false;
};
