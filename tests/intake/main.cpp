// SPDX-License-Identifier: GPL-3.0-or-later

#include <QApplication>
#include <QStandardPaths>

// Runs the subsystem's test classes one after another in one process, under a single QApplication,
// and adds up what they return to make the program's exit status.
int RunQuarterTurnTest(int argc, char** argv);
int RunPictureIntakeTest(int argc, char** argv);
int RunFileBrowserTest(int argc, char** argv);
int RunIntakeWidgetTest(int argc, char** argv);
int RunJpegDecodeTest(int argc, char** argv);
int RunBackgroundPriorityTest(int argc, char** argv);
int RunExifThumbnailTest(int argc, char** argv);
int RunPictureFormatsTest(int argc, char** argv);
int RunPictureColourTest(int argc, char** argv);

// One executable for the subsystem: each test class runs in turn.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set before the first test runs, so that QStandardPaths gives its test locations from the
  // start.
  QStandardPaths::setTestModeEnabled(true);
  int failures = 0;
  for (auto run : {RunQuarterTurnTest, RunPictureIntakeTest, RunFileBrowserTest,
                   RunIntakeWidgetTest, RunJpegDecodeTest, RunBackgroundPriorityTest,
                   RunExifThumbnailTest, RunPictureFormatsTest, RunPictureColourTest}) {
    failures += run(argc, argv);
  }
  return failures;
}
