// SPDX-License-Identifier: GPL-3.0-or-later

#include "fake_printer.h"
#include "scripted_messenger.h"
