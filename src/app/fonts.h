#pragma once

// The Japanese Windows font names the program asks for, mapped to the installed
// IPA fonts so that captions and comments render with the intended metrics.
void InstallFontSubstitutions();
