// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QCoreApplication;

// Qt's own dialogs and buttons (Yes/No/Cancel, the save and print dialogs) speak
// Japanese like the rest of the program, whatever language the system is set to.
// False when Qt's Japanese translation is not installed; Qt's texts then stay English.
bool InstallQtTranslation(QCoreApplication& app);
