#pragma once

// Maps the Japanese Windows font names that comments and stored settings use onto
// the IPA fonts installed here. Call once after the application object exists.
void InstallFontSubstitutes();
