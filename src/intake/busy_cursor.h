// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The busy pointer for as long as this object lives, so that every way out of a
// long command restores the normal one.
class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool m_active = false;
};
