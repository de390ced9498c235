// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window_fixture.h"
#include "program_ready.h"

#include "app/command_line.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/photo_list_message.h"
#include "app/program_place.h"
#include "app/run_when_exposed.h"
#include "app/sheet_slot_button.h"
#include "app/single_window.h"
#include "core/twips.h"
#include "intake/browser_watch.h"
#include "intake/file_browser.h"
#include "intake/picture_intake.h"
#include "layout/sheet.h"
#include "print/print_job.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <QUrl>

#include <memory>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The shown main window, started up, and a folder of photos made for the test.
struct Fixture : MainWindowFixture {
  QTemporaryDir photos;
  // Pop-up menus asked for so far. The runner set below only counts them, because a real menu
  // would wait for a click.
  int popups = 0;
  // Addresses the window asked to open, kept here instead of being handed to a browser.
  QList<QUrl> opened;

  Fixture() {
    Build();
    window->SetPopupRunner([this](QMenu&, QPoint) { ++popups; });
    window->SetUrlOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
    Show();
    window->Form_Load();
  }

  // A photo of one colour, so that a thumbnail can be told from another.
  QString Photo(const QString& name, QSize size = {300, 200}, QColor colour = Qt::red) const {
    // The suffix of the name chooses the file format, so "p.xpm" and "list.bmp" are written as
    // such. An empty string comes back when the image could not be saved.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = photos.filePath(name);
    const bool saved = image.save(path);
    return saved ? path : QString();
  }

  // The body runs before the members are destroyed, so the file is gone by the time QTemporaryDir
  // removes the folder. In tests that made no such photo the unlink fails and nothing comes of it.
  ~Fixture() {
    // The folder's own clean-up goes by UTF-8 names and would leave this one behind.
    ::unlink((QFile::encodeName(photos.path()) + "/caf\xe9.jpg").constData());
  }

  // The photo a row's letter stands for, made on first use, by its bytes: "-" is a
  // missing file, "é" a photo whose name is Latin-1, not UTF-8.
  QByteArray NativePhoto(const QString& letter) const {
    const QByteArray folder = QFile::encodeName(photos.path());
    // This path is handed out without a file being made, so the letter stands for a photo that is
    // gone.
    if (letter == u"-") return folder + "/gone.jpg";
    const QByteArray path =
        folder + '/' + (letter == u"é" ? QByteArray("caf\xe9.jpg") : letter.toLatin1() + ".jpg");
    // A file already there is kept. In a UTF-8 locale the decoded form of the Latin-1 name no
    // longer leads back to the file, so that photo is written again on each call.
    if (!QFileInfo::exists(QFile::decodeName(path))) {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(Qt::gray);
      QFile file(QFile::decodeName(path));
      if (letter == u"é") {
        // Not reachable through a QString path: written by its bytes.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle))
          image.save(&file, "JPG");
      } else {
        image.save(&file, "JPG");
      }
    }
    return path;
  }
  // The name as the file list shows it, for a row's letter.
  QString ShownName(const QString& letter) const {
    // Decoded from the bytes with the same conversion that turns file names into text, so the
    // Latin-1 name is compared in its replaced form, not as "café.jpg". Asking for the name also
    // makes the photo when it does not exist yet.
    const QByteArray path = NativePhoto(letter);
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
  }
  // The letter of the photo in a slot, "" when it is empty.
  QString SlotPhoto(int slot) const {
    // A slot counts as empty when its picture shares its data with the blank picture; cacheKey
    // compares identity, not pixels, so a photo that merely looks blank still counts as one.
    const QString caption = window->Page().SlotAt(slot).caption;
    if (window->Page().SlotAt(slot).picture.cacheKey() == Sheet::BlankPicture().cacheKey())
      return {};
    // The letters known here are the ones rows may use for photos. A new letter in a row must be
    // added to this list, or the whole caption is returned below and the comparison fails, showing
    // that caption.
    for (const QString& letter :
         {u"é"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s, u"x"_s}) {
      if (caption.contains(ShownName(letter))) return letter;
    }
    return caption;
  }

  QListWidget* File1() const { return window->findChild<QListWidget*>(QStringLiteral("File1")); }
  QComboBox* Drive1() const { return window->findChild<QComboBox*>(QStringLiteral("Drive1")); }
  SheetSlotButton* Slot(int i) const { return window->SlotButton(i); }

  // The names in the order the list shows them, so a comparison with it checks the sorting too.
  QStringList Listed() const {
    QStringList names;
    for (int i = 0; i < File1()->count(); ++i) names << File1()->item(i)->text();
    return names;
  }
  QStringList Places() const {
    QStringList places;
    for (int i = 0; i < Drive1()->count(); ++i) places << Drive1()->itemText(i);
    return places;
  }
};

// Sends a file manager's drag of `data` onto a widget: enter, move, then the drop
// when the widget took the enter. Returns whether the drop was taken.
bool DragAndDrop(QWidget* target, QMimeData* data) {
  // The events go straight to the widget and are handled before sendEvent returns, so the caller
  // can check the outcome at once. `data` stays the caller's.
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  // A widget that refuses the enter gets neither move nor drop, as in a real drag. Refused data is
  // therefore tested at the enter event.
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

// The caller owns the returned data. Each use here wraps it in a unique_ptr, since no real drag
// exists that would take it over.
QMimeData* Files(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

// One mountinfo line mounting a vfat card at `point`.
QByteArray CardLine(int id, const QString& point) {
  // The mount table separates its fields by spaces and writes a space inside a path as \040:
  // "/media/u/SD CARD" becomes "/media/u/SD\040CARD". Without the escape the path would end at
  // "SD".
  return QByteArray::number(id) + " 1 8:33 / " + QFile::encodeName(point).replace(" ", "\\040") +
         " rw,nosuid,nodev shared:1 - vfat /dev/sdc1 rw\n";
}

// A system without removable media: a root, a proc and a tmpfs mount, none of which adds a place
// to the list. Tests append card lines to it and write it back alone to take the card away.
const QByteArray kBaseTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:2 - proc proc rw\n"
    "24 22 0:22 / /run rw,nosuid shared:3 - tmpfs tmpfs rw\n";

// Empty parts are dropped, so "" gives an empty list. A row that needs an empty slot between or
// after others has to spell out a QStringList instead.
QStringList Words(const char* text) {
  return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

// Replaces the whole table. The data reaches the disk when the QFile goes out of scope, so the
// caller sees the complete table once this returns.
bool WriteTable(const QString& path, const QByteArray& table) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(table) == table.size();
}

}  // namespace

// Tests of the program at the desktop's edges: command line, drag and drop, mounts, keyboard and
// start-up. Tests of the window build a Fixture of their own and share no state through it. Others
// call one function directly or start the real executable to see its output and exit code.
class DesktopTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallFontSubstitutions(); }
  void commandLine_data();
  void commandLine();
  void photosOnTheCommandLineFillTheSlots_data();
  void photosOnTheCommandLineFillTheSlots();
  void dropOfSeveralFillsTheSlots_data();
  void dropOfSeveralFillsTheSlots();
  void manyUnreadablePhotosMakeAScreenSizedMessage();
  void programAnswersItsOptions_data();
  void programAnswersItsOptions();
  void missingDisplay_data();
  void missingDisplay();
  void secondStartHandsItsPhotosOver_data();
  void secondStartHandsItsPhotosOver();
  void startUpWaitsForTheWindowOnScreen_data();
  void startUpWaitsForTheWindowOnScreen();
  void missingJapaneseFontIsTold_data();
  void missingJapaneseFontIsTold();
  void dropOntoSlotAssignsThePhoto_data();
  void dropOntoSlotAssignsThePhoto();
  void dropOntoListOrPreviewLoads_data();
  void dropOntoListOrPreviewLoads();
  void dropOfAnythingElseIsRefused_data();
  void dropOfAnythingElseIsRefused();
  void dropOfFoldersAndFifosIsTold_data();
  void dropOfFoldersAndFifosIsTold();
  void newFilesAppearInTheOpenFolder_data();
  void newFilesAppearInTheOpenFolder();
  void mountedCardAppearsAndGoes();
  void mountTableLines_data();
  void mountTableLines();
  void placeRule_data();
  void placeRule();
  void tenThousandMounts();
  void slotShowsAThumbnail();
  void slotPopupFromTheKeyboard_data();
  void slotPopupFromTheKeyboard();
  void shortcuts_data();
  void shortcuts();
  void tabOrder();
  void twipsPerDevicePixel_data();
  void twipsPerDevicePixel();
  void printJobName_data();
  void printJobName();
  void windowIcon();
};

// Error texts are compared in full and in Japanese, so a changed wording must be changed here as
// well. Rows with an error expect no folder, photos or unreadable names beside it.
void DesktopTest::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");  // %D is a folder, %F a photo, %M missing
  QTest::addColumn<bool>("folderGiven");
  QTest::addColumn<int>("photos");
  QTest::addColumn<int>("unreadable");
  QTest::addColumn<QString>("error");
  QTest::newRow("nothing") << QStringList() << false << 0 << 0 << "";
  QTest::newRow("a folder stays the program folder") << Words("%D") << true << 0 << 0 << "";
  QTest::newRow("--program-folder DIR") << Words("--program-folder %D") << true << 0 << 0 << "";
  QTest::newRow("--program-folder=DIR") << Words("--program-folder=%D") << true << 0 << 0 << "";
  QTest::newRow("two photos") << Words("%F %F") << false << 2 << 0 << "";
  QTest::newRow("folder and photo") << Words("%D %F") << true << 1 << 0 << "";
  QTest::newRow("missing photo is reported") << Words("%F %M") << false << 1 << 1 << "";
  QTest::newRow("unknown option") << Words("--frobnicate") << false << 0 << 0
                                  << "不明なオプションです: --frobnicate";
  QTest::newRow("option without its folder") << Words("--program-folder") << false << 0 << 0
                                             << "--program-folder にはフォルダを続けてください";
  QTest::newRow("missing program folder")
      << Words("--program-folder %M") << false << 0 << 0 << "プログラムフォルダがありません: %M";
  QTest::newRow("a dash name after --") << Words("-- %M") << false << 0 << 1 << "";
}

void DesktopTest::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(bool, folderGiven);
  QFETCH(int, photos);
  QFETCH(int, unreadable);
  QFETCH(QString, error);
  QTemporaryDir dir;
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString photo = dir.filePath(QStringLiteral("a.jpg"));
  QVERIFY(image.save(photo));
  const QString missing = dir.filePath(QStringLiteral("-gone.jpg"));
  // The first argument is the program's own name, as in argv, and is not taken for a photo.
  QList<QByteArray> args{"zunela"};
  for (QString a : arguments) {
    // The placeholders are filled in here because the temporary folder is not known when the rows
    // are made. The replacement covers "--program-folder=%D" too, where the folder is only part of
    // the argument.
    a.replace(QStringLiteral("%D"), dir.path())
        .replace(QStringLiteral("%F"), photo)
        .replace(QStringLiteral("%M"), missing);
    args << QFile::encodeName(a);
  }
  // The expected message names the missing folder, so it needs the same replacement.
  error.replace(QStringLiteral("%M"), missing);

  const CommandLine line = CommandLine::Parse(args);
  QCOMPARE(line.error, error);
  QCOMPARE(line.programFolder.isEmpty(), !folderGiven);
  QCOMPARE(line.photos.size(), photos);
  QCOMPARE(line.unreadable.size(), unreadable);
  // Photos are kept as bytes exactly as given, which lets names that are not valid UTF-8 pass
  // through.
  for (const QByteArray& p : line.photos) QCOMPARE(p, QFile::encodeName(photo));
  if (unreadable > 0) QVERIFY(PhotoListMessage(line.unreadable).contains(missing));
}

// Rows name photos by letter; "-" is a missing file, "é" a name that is not UTF-8.
void DesktopTest::photosOnTheCommandLineFillTheSlots_data() {
  QTest::addColumn<QStringList>("given");
  QTest::addColumn<QStringList>("placed");   // slot by slot, "" for an empty slot
  QTest::addColumn<QStringList>("untaken");  // names listed in the message
  QTest::addColumn<QString>("loaded");
  QTest::newRow("three photos, the last stays loaded")
      << Words("a b c") << QStringList{u"a"_s, u"b"_s, u"c"_s, {}, {}, {}} << QStringList{} << "c";
  QTest::newRow("a missing one is listed, the next takes its slot")
      << Words("a - b") << QStringList{u"a"_s, u"b"_s, {}, {}, {}, {}} << Words("-") << "b";
  // Eight photos meet six slots: a to f are placed, g and h are listed as not taken, and f, the
  // last one placed, stays loaded.
  QTest::newRow("more photos than slots")
      << Words("a b c d e f g h") << Words("a b c d e f") << Words("g h") << "f";
  QTest::newRow("a name that is not UTF-8")
      << Words("é a") << QStringList{u"é"_s, u"a"_s, {}, {}, {}, {}} << QStringList{} << "a";
}

// Goes the way of a start with photos: the arguments are parsed, then the readable and the
// unreadable ones are handed to the window together.
void DesktopTest::photosOnTheCommandLineFillTheSlots() {
  QFETCH(QStringList, given);
  QFETCH(QStringList, placed);
  QFETCH(QStringList, untaken);
  QFETCH(QString, loaded);
  Fixture f;
  // The layout is set first, because the number of slots decides how many photos can be placed.
  f.window->Page().ApplyLayout(LayoutKind::S4m2);  // six slots
  QList<QByteArray> args{"zunela"};
  for (const QString& g : given) args << f.NativePhoto(g);
  const CommandLine line = CommandLine::Parse(args);
  f.window->OpenPhotos(line.photos, line.unreadable);

  for (int slot = 0; slot < placed.size(); ++slot) {
    QCOMPARE(f.SlotPhoto(slot), placed.at(slot));
  }
  QCOMPARE(f.window->Intake().SelectedFileName(), f.ShownName(loaded));
  // However many photos were not taken, they share one message; when all were taken there is none.
  QCOMPARE(f.messenger.shown.size(), untaken.isEmpty() ? 0 : 1);
  for (const QString& u : untaken) {
    QVERIFY2(f.messenger.shown.first().contains(f.ShownName(u)),
             qPrintable(f.messenger.shown.first()));
  }
}

void DesktopTest::dropOfSeveralFillsTheSlots_data() {
  QTest::addColumn<QString>("target");  // a slot's or a list's name
  QTest::addColumn<QStringList>("before");
  QTest::addColumn<QStringList>("dropped");
  QTest::addColumn<QStringList>("placed");
  QTest::addColumn<int>("untaken");
  QTest::newRow("onto the file list") << "File1" << QStringList{} << Words("a b c")
                                      << QStringList{u"a"_s, u"b"_s, u"c"_s, {}, {}, {}} << 0;
  // The drop starts at slot 2: a goes there, slot 3 already holds x and is passed over, so b lands
  // in 4 and c in 5.
  QTest::newRow("onto slot 3, a full slot skipped")
      << "Command2_2" << QStringList{{}, {}, {}, u"x"_s} << Words("a b c")
      << QStringList{{}, {}, u"a"_s, u"x"_s, u"b"_s, u"c"_s} << 0;
  // Slot 4 was aimed at, so a replaces x there. b takes slot 5 and c finds no slot after it; the
  // empty slots 0 to 3 before the target are not used.
  QTest::newRow("onto a full slot, which takes the first")
      << "Command2_4" << QStringList{{}, {}, {}, {}, u"x"_s} << Words("a b c")
      << QStringList{{}, {}, {}, {}, u"a"_s, u"b"_s} << 1;
  // The missing photo uses up no slot: é goes to 0 and a to 1.
  QTest::newRow("a name that is not UTF-8 and a missing one")
      << "Command2_0" << QStringList{} << Words("é - a")
      << QStringList{u"é"_s, u"a"_s, {}, {}, {}, {}} << 1;
}

void DesktopTest::dropOfSeveralFillsTheSlots() {
  QFETCH(QString, target);
  QFETCH(QStringList, before);
  QFETCH(QStringList, dropped);
  QFETCH(QStringList, placed);
  QFETCH(int, untaken);
  Fixture f;
  f.window->Page().ApplyLayout(LayoutKind::S4m2);
  // Slots are filled beforehand as a user does it: load a photo, then click the slot. An empty
  // entry leaves its slot alone.
  for (int slot = 0; slot < before.size(); ++slot) {
    if (before.at(slot).isEmpty()) continue;
    QVERIFY(f.window->OpenPhoto(QFile::decodeName(f.NativePhoto(before.at(slot)))));
    QTest::mouseClick(f.Slot(slot), Qt::LeftButton);
  }
  // As a file manager writes the list: percent-encoded bytes, whatever they are.
  QByteArray uris;
  for (const QString& d : dropped) {
    // The list is built from raw bytes, so "caf\xe9.jpg" is sent as "caf%E9.jpg". Going through
    // QUrl::fromLocalFile would need a QString, which cannot hold that name. Slashes are excluded
    // from the encoding to keep the path readable as one.
    uris += "file://" + f.NativePhoto(d).toPercentEncoding("/") + "\r\n";
  }
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("text/uri-list"), uris);
  QWidget* widget = f.window->Control(target);
  // A list view receives its drag events on its viewport, not on the list itself.
  if (auto* list = qobject_cast<QListWidget*>(widget)) widget = list->viewport();
  QVERIFY(DragAndDrop(widget, data.get()));

  for (int slot = 0; slot < placed.size(); ++slot) QCOMPARE(f.SlotPhoto(slot), placed.at(slot));
  // Only whether there is a message is checked; the number in the row says how many photos are
  // left over, not how many messages appear.
  QCOMPARE(f.messenger.shown.size(), untaken > 0 ? 1 : 0);
}

// Tens of thousands of names, as a shell's wildcard over a wrong folder gives them.
void DesktopTest::manyUnreadablePhotosMakeAScreenSizedMessage() {
  QTemporaryDir dir;
  QList<QByteArray> args{"zunela"};
  constexpr int kMissing = 60000;
  // The number is padded to five digits, so the names run from IMG_00000.JPG to IMG_59999.JPG.
  // None of the files is made.
  for (int i = 0; i < kMissing; ++i) {
    args << QFile::encodeName(
        dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QChar(u'0'))));
  }
  // The time covers parsing, building the text and laying out the box, because the box's layout
  // grows with the text it is given.
  QElapsedTimer clock;
  clock.start();
  const CommandLine line = CommandLine::Parse(args);
  const QString text = PhotoListMessage(line.unreadable);
  QMessageBox box(QMessageBox::NoIcon, kAppTitle, text, QMessageBox::Ok);
  const QSize size = box.sizeHint();
  const qint64 ms = clock.elapsed();

  QCOMPARE(line.unreadable.size(), kMissing);
  // Ten names are written out, 00000 to 00009, and the rest are summed up as a count: 60000 - 10 =
  // 59990.
  QVERIFY(text.contains(u"IMG_00000.JPG"_s));
  QVERIFY(text.contains(u"IMG_00009.JPG"_s));
  QVERIFY(!text.contains(u"IMG_00010.JPG"_s));
  QVERIFY2(text.contains(QStringLiteral("ほか %1 件").arg(kMissing - 10)), qPrintable(text));
  // A message larger than the screen could put its button out of reach, so the box's size is
  // compared, not only the length of its text.
  const QSize screen = box.screen()->availableSize();
  QVERIFY2(size.height() <= screen.height() && size.width() <= screen.width(),
           qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
  QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
  qInfo("60000 unreadable arguments: parsed and laid out in %lld ms, box %dx%d", ms, size.width(),
        size.height());
}

// Help and version go to standard output with exit code 0, mistakes to standard error with code 2.
// An empty text in a column leaves that stream unchecked, since every string contains the empty
// one.
void DesktopTest::programAnswersItsOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("stdoutHas");
  QTest::addColumn<QString>("stderrHas");
  QTest::addColumn<QString>("locale");  // LC_ALL; empty: the suite's C.UTF-8
  QTest::newRow("unknown option") << Words("--frobnicate") << 2 << ""
                                  << "不明なオプションです: --frobnicate\n使い方: zunela"
                                  << QString();
  QTest::newRow("missing program folder")
      << Words("--program-folder /nonexistent/zunela") << 2 << ""
      << "プログラムフォルダがありません: /nonexistent/zunela" << QString();
  QTest::newRow("--help") << Words("--help") << 0 << "使い方: zunela"
                          << "" << QString();
  QTest::newRow("--version") << Words("--version") << 0 << "Zunela Ver2.0"
                             << "" << QString();
  QTest::newRow("-h") << Words("-h") << 0 << "--program-folder フォルダ"
                      << "" << QString();
  // The wrong option is reported although a photo, itself missing, stands before it.
  QTest::newRow("a wrong option after a photo")
      << Words("/nonexistent/a.jpg -x") << 2 << ""
      << "不明なオプションです: -x\n使い方: zunela" << QString();
  // Told as a wrong option is, where Qt would abort the program.
  QTest::newRow("a start without a display")
      << Words("/nonexistent/a.jpg") << 2 << ""
      << "画面に接続できません（DISPLAY も WAYLAND_DISPLAY もありません）\n使い方: zunela"
      << QString();
  // In English, before Qt starts, from the early catalogue.
  QTest::newRow("unknown option, in English")
      << Words("--frobnicate") << 2 << ""
      << "Unknown option: --frobnicate\nUsage: zunela" << u"en_US.UTF-8"_s;
  // A German locale is answered in English: the row covers a language that is neither Japanese nor
  // English.
  QTest::newRow("a start without a display, in English")
      << Words("/nonexistent/a.jpg") << 2 << ""
      << "Cannot connect to a screen (neither DISPLAY nor WAYLAND_DISPLAY is set)"
      << u"de_DE.UTF-8"_s;
}

// The real program, as a shell over ssh starts it, without any display: it answers
// its options and a wrong one stops it with a message, before any window system.
void DesktopTest::programAnswersItsOptions() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, stdoutHas);
  QFETCH(QString, stderrHas);
  QFETCH(QString, locale);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!locale.isEmpty()) env.insert(u"LC_ALL"_s, locale);
  // Everything that could lead Qt to a screen is removed, including a platform the test run itself
  // was started with. Otherwise the child would open a window on the machine running the tests.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
    env.remove(QString::fromLatin1(name));
  }
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZUNELA_EXECUTABLE), arguments);
  QVERIFY(program.waitForFinished(20000));
  // Checked apart from the exit code, because a program that aborts has no meaningful code.
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), exitCode);
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  const QString err = QString::fromUtf8(program.readAllStandardError());
  QVERIFY2(out.contains(stdoutHas), qPrintable(out));
  QVERIFY2(err.contains(stderrHas), qPrintable(err));
  // No row may get as far as the start-up line, including those that end with code 0.
  QVERIFY(!out.contains(QStringLiteral("Zunela started")));
}

// Each row describes a whole environment; a variable not named in it counts as unset. What matters
// is whether a platform that would be tried has its display.
void DesktopTest::missingDisplay_data() {
  QTest::addColumn<QStringList>("environment");  // NAME=value
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<bool>("missing");
  QTest::newRow("nothing at all") << QStringList{} << QStringList{} << true;
  QTest::newRow("X11") << Words("DISPLAY=:1") << QStringList{} << false;
  QTest::newRow("Wayland") << Words("WAYLAND_DISPLAY=wayland-1") << QStringList{} << false;
  // A Wayland display does not help when xcb is demanded: that platform needs DISPLAY.
  QTest::newRow("xcb asked for under Wayland")
      << Words("QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=wayland-1") << QStringList{} << true;
  QTest::newRow("xcb with its options")
      << Words("QT_QPA_PLATFORM=xcb:nograb DISPLAY=:0") << QStringList{} << false;
  // The platforms are tried from left to right, so one with its display is enough: Wayland has
  // none here, but xcb finds DISPLAY.
  QTest::newRow("a list tried in turn")
      << Words("QT_QPA_PLATFORM=wayland;xcb DISPLAY=:0") << QStringList{} << false;
  QTest::newRow("offscreen needs none")
      << Words("QT_QPA_PLATFORM=offscreen") << QStringList{} << false;
  // The environment alone would need no display; the argument changes the platform to xcb, which
  // then lacks one.
  QTest::newRow("-platform wins over the environment")
      << Words("QT_QPA_PLATFORM=offscreen") << Words("-platform xcb") << true;
}

void DesktopTest::missingDisplay() {
  QFETCH(QStringList, environment);
  QFETCH(QStringList, arguments);
  QFETCH(bool, missing);
  QList<QByteArray> args{"zunela"};
  for (const QString& a : arguments) args << a.toUtf8();
  // Variables are looked up in the row instead of the process, so the environment of the test run
  // has no influence. Only the first "=" separates name and value, and an unknown name gives an
  // empty string.
  const auto env = [&environment](const char* name) {
    for (const QString& pair : environment) {
      if (pair.section(u'=', 0, 0) == QLatin1String(name)) return pair.section(u'=', 1);
    }
    return QString();
  };
  QCOMPARE(!CommandLine::MissingDisplay(args, env).isEmpty(), missing);
}

// The sheet has six slots, of which the first four are compared, enough to see where the photos
// went and that nothing follows them.
void DesktopTest::secondStartHandsItsPhotosOver_data() {
  QTest::addColumn<QStringList>("before");  // already in the window's slots
  QTest::addColumn<QStringList>("given");   // to the second start
  QTest::addColumn<QStringList>("placed");
  QTest::newRow("two photos into an empty sheet")
      << QStringList{} << Words("a b") << QStringList{u"a"_s, u"b"_s, {}, {}};
  QTest::newRow("into the slots still empty")
      << Words("a") << Words("b c") << QStringList{u"a"_s, u"b"_s, u"c"_s, {}};
}

// The real program started a second time with photos, as "Open with" does: it hands
// them to the window already running for this user and folder, and ends.
void DesktopTest::secondStartHandsItsPhotosOver() {
  QFETCH(QStringList, before);
  QFETCH(QStringList, given);
  QFETCH(QStringList, placed);
  Fixture f;
  f.window->Page().ApplyLayout(LayoutKind::S4m2);
  QList<QByteArray> already;
  for (const QString& b : before) already << f.NativePhoto(b);
  f.window->OpenPhotos(already);
  // The folder is resolved as the program does it, and the second start gets the same folder as
  // its argument. The two find each other by that folder, so a differing path would let the second
  // start open a window of its own.
  const ProgramPlace place = ProgramPlace::Locate(QString(), f.program.path());
  SingleWindow single(place.programFolder);
  // This process plays the first window: what the second start hands over arrives in the callback
  // and goes to the window as in the running program.
  QVERIFY(single.Listen([&f](const QList<QByteArray>& photos, const QStringList& refused) {
    f.window->TakeHandedPhotos(photos, refused);
  }));
  QStringList arguments{f.program.path()};
  for (const QString& g : given) arguments << QFile::decodeName(f.NativePhoto(g));
  QProcess second;
  // What the second program writes to standard error appears in the test's own output, which helps
  // when it fails to hand over.
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer took;
  took.start();
  second.start(QStringLiteral(ZUNELA_EXECUTABLE), arguments);
  QVERIFY(second.waitForStarted());
  // The handing over answers from this event loop: wait with it running.
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  qInfo("second start ended after %lld ms", qlonglong(took.elapsed()));
  // The second program may end before its photos are placed, so each slot is polled instead of
  // read once.
  for (int slot = 0; slot < placed.size(); ++slot) QTRY_COMPARE(f.SlotPhoto(slot), placed.at(slot));
  QVERIFY(f.messenger.shown.isEmpty());
}

void DesktopTest::startUpWaitsForTheWindowOnScreen_data() {
  QTest::addColumn<bool>("shownFirst");
  QTest::newRow("window shown before") << true;
  QTest::newRow("window made, shown later") << false;
}

// Start-up messages are centred on the window, so they wait until it is on the screen.
void DesktopTest::startUpWaitsForTheWindowOnScreen() {
  QFETCH(bool, shownFirst);
  QWidget window;
  window.resize(300, 200);
  if (shownFirst) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
  } else {
    window.winId();  // a window of the system's, not yet shown
  }
  bool ran = false;
  // The second row gives a native window that is not exposed, so the call has to wait for the
  // exposure instead of running on the next pass of the event loop.
  RunWhenExposed(window, [&ran] { ran = true; });
  QVERIFY(!ran);  // from the event loop, never inside the caller
  // One pass of the event loop is enough for a window already on the screen; for the other the
  // flag must still be false after it.
  QCoreApplication::processEvents();
  QCOMPARE(ran, shownFirst);
  if (!shownFirst) {
    window.show();
    QTRY_VERIFY(ran);
    // Makes sure the function ran because of the exposure and not merely because show() was
    // called.
    QVERIFY(window.windowHandle()->isExposed());
  }
}

void DesktopTest::missingJapaneseFontIsTold_data() {
  QTest::addColumn<bool>("noFonts");
  QTest::newRow("no font installed") << true;
  QTest::newRow("the system's fonts") << false;
}

// The real program started with a font configuration of its own: without any font that
// draws Japanese it says so, in both languages, naming the packages to install.
void DesktopTest::missingJapaneseFontIsTold() {
  QFETCH(bool, noFonts);
  QTemporaryDir fonts;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
  // The program gets an empty configuration folder, so the settings of whoever runs the tests
  // neither influence it nor are changed.
  env.insert(u"XDG_CONFIG_HOME"_s, fonts.filePath(u"config"_s));
  if (noFonts) {
    QVERIFY(QDir().mkpath(fonts.filePath(u"none"_s)));
    QFile conf(fonts.filePath(u"fonts.conf"_s));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    // The configuration names one font folder, which is empty, and a cache folder of its own.
    // Fontconfig then finds no font at all and does not touch the user's cache.
    conf.write(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>" +
        QFile::encodeName(fonts.filePath(u"none"_s)) + "</dir><cachedir>" +
        QFile::encodeName(fonts.filePath(u"cache"_s)) + "</cachedir></fontconfig>\n");
    conf.close();
    env.insert(u"FONTCONFIG_FILE"_s, conf.fileName());
  }
  // The program is started on a temporary folder holding an empty settings file, so the run
  // depends on no installed settings.
  QTemporaryDir folder;
  QFile settings(folder.filePath(u"zunela.set"_s));
  QVERIFY(settings.open(QIODevice::WriteOnly));
  settings.close();
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZUNELA_EXECUTABLE), {folder.path()});
  QVERIFY(program.waitForStarted(10000));
  // The wait also ends when the program has stopped, so an early exit is noticed at once instead
  // of after 20 seconds. The check that follows tells the two cases apart.
  QTRY_VERIFY_WITH_TIMEOUT(
      HandlesTermination(program.processId()) || program.state() == QProcess::NotRunning, 20000);
  QVERIFY(program.state() == QProcess::Running);
  // Told once the window is up; the message waits for a click, the signal ends it.
  QByteArray err;
  if (noFonts) {
    // Each read empties the channel, so the output is collected in `err`: the package name may
    // arrive in pieces spread over several polls.
    QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("fonts-noto-cjk"),
                             20000);
  }
  ::kill(pid_t(program.processId()), SIGTERM);
  QVERIFY(program.waitForFinished(20000));
  // Adds what was written between the last poll and the end. In the row with fonts this is the
  // only read, and it proves that nothing was said about missing fonts.
  err += program.readAllStandardError();
  const QString told = QString::fromUtf8(err);
  QCOMPARE(told.contains(u"日本語を表示できるフォント"_s), noFonts);
  QCOMPARE(told.contains(u"No installed font can display Japanese"_s), noFonts);
  // The package is named once in the Japanese text and once in the English one, hence 2.
  QCOMPARE(told.count(u"fonts-ipafont-gothic"_s), noFonts ? 2 : 0);
  QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void DesktopTest::dropOntoSlotAssignsThePhoto_data() {
  QTest::addColumn<int>("slot");
  QTest::newRow("Command2_3") << 3;
  QTest::newRow("Command2_0") << 0;
  QTest::newRow("Command2_7") << 7;
}

// A drop on a slot does in one step what otherwise takes two: the photo is picked in the file list
// and assigned to that slot, and no other slot changes.
void DesktopTest::dropOntoSlotAssignsThePhoto() {
  QFETCH(int, slot);
  Fixture f;
  const QString photo = f.Photo(QStringLiteral("dropped.jpg"), {400, 300});
  QPushButton* button = f.window->findChild<QPushButton*>(QStringLiteral("Command2_%1").arg(slot));
  QVERIFY(button);

  std::unique_ptr<QMimeData> data(Files({photo}));
  QVERIFY(DragAndDrop(button, data.get()));

  QCOMPARE(f.window->Intake().SelectedFileName(), QStringLiteral("dropped.jpg"));
  // The slot keeps the photo in its own size of 400x300, not reduced to the button.
  QCOMPARE(f.window->Page().SlotAt(slot).picture.size(), QSize(400, 300));
  QVERIFY2(f.window->Page().SlotAt(slot).caption.contains(QStringLiteral("dropped.jpg")),
           qPrintable(f.window->Page().SlotAt(slot).caption));
  for (int other = 0; other < kSlots; ++other) {
    if (other != slot) QCOMPARE(f.window->Page().SlotAt(other).picture, Sheet::BlankPicture());
  }
}

void DesktopTest::dropOntoListOrPreviewLoads_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("file list") << "File1";
  QTest::newRow("preview group") << "Frame7";
  QTest::newRow("sample box inside the preview group") << "Picture4";
}

// A drop outside the slots loads the photo and picks it in the list, but leaves the sheet as it
// was.
void DesktopTest::dropOntoListOrPreviewLoads() {
  QFETCH(QString, target);
  Fixture f;
  const QString photo = f.Photo(QStringLiteral("list.bmp"), {120, 90});
  QWidget* widget = f.window->Control(target);
  QVERIFY(widget);
  if (auto* list = qobject_cast<QListWidget*>(widget)) widget = list->viewport();
  // A sample box takes no drop itself: the application hands it on to its group.

  std::unique_ptr<QMimeData> data(Files({QStringLiteral("/nonexistent/x.jpg"), photo}));
  // The first of the two paths does not exist. The drop is still taken, and the photo after it is
  // the one loaded.
  QVERIFY(DragAndDrop(widget, data.get()));
  QCOMPARE(f.window->Intake().LoadedSize(), QSize(120, 90));
  QCOMPARE(f.File1()->currentItem()->text(), QStringLiteral("list.bmp"));
  for (int slot = 0; slot < kSlots; ++slot) {
    QCOMPARE(f.window->Page().SlotAt(slot).picture, Sheet::BlankPicture());
  }
}

void DesktopTest::dropOfAnythingElseIsRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("plain text") << "text";
  QTest::newRow("an XPM picture, a format not read") << "xpm";
  QTest::newRow("a web address") << "web";
  QTest::newRow("while the window is disabled") << "disabled";
}

// Each kind is offered both to a slot and to the file list, because either could take it on its
// own. A refusal must also leave no trace: the slot stays blank and nothing is loaded.
void DesktopTest::dropOfAnythingElseIsRefused() {
  QFETCH(QString, kind);
  Fixture f;
  auto data = std::make_unique<QMimeData>();
  if (kind == u"text") {
    data->setText(QStringLiteral("hello"));
  } else if (kind == u"xpm") {
    data.reset(Files({f.Photo(QStringLiteral("p.xpm"))}));
  } else if (kind == u"web") {
    data->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
  } else {
    data.reset(Files({f.Photo(QStringLiteral("ok.jpg"))}));
    // The photo itself is one that could be read, so only the disabled window can be the reason
    // for the refusal.
    f.window->setEnabled(false);
  }
  QVERIFY(!DragAndDrop(f.window->SlotButton(3), data.get()));
  QVERIFY(!DragAndDrop(f.File1()->viewport(), data.get()));
  QCOMPARE(f.window->Page().SlotAt(3).picture, Sheet::BlankPicture());
  QVERIFY(f.window->Intake().LoadedSize().isEmpty());
}

// Folders and FIFOs dropped with photos or alone are named in the one message of what
// was not taken, instead of being passed over without a word.
void DesktopTest::dropOfFoldersAndFifosIsTold_data() {
  QTest::addColumn<bool>("withPhoto");
  QTest::newRow("a folder and a FIFO alone") << false;
  QTest::newRow("with a photo") << true;
}

void DesktopTest::dropOfFoldersAndFifosIsTold() {
  QFETCH(bool, withPhoto);
  Fixture f;
  const QString folder = QDir(f.photos.path()).filePath(u"card"_s);
  QVERIFY(QDir().mkpath(folder));
  const QString fifo = QDir(f.photos.path()).filePath(u"pipe"_s);
  // Nothing writes to this FIFO, so a blocking open for reading would wait without end. The test
  // finishes only when the drop is handled without that.
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  QStringList paths{folder, fifo};
  // The photo comes first in the drop; the folder and the FIFO behind it must be named all the
  // same.
  if (withPhoto) paths.prepend(f.Photo(QStringLiteral("ok.jpg")));
  std::unique_ptr<QMimeData> data(Files(paths));
  // Messages from start-up would spoil the count of one below.
  f.messenger.shown.clear();
  QVERIFY(DragAndDrop(f.window->SlotButton(3), data.get()));
  QCOMPARE(f.messenger.shown.size(), 1);
  QVERIFY2(f.messenger.shown.first().contains(u"card"_s) &&
               f.messenger.shown.first().contains(u"pipe"_s),
           qPrintable(f.messenger.shown.first()));
  // The slot is filled exactly when a photo was among the dropped files: being told of the others
  // does not stop it from being placed.
  QCOMPARE(f.window->Page().SlotAt(3).picture == Sheet::BlankPicture(), !withPhoto);
}

void DesktopTest::newFilesAppearInTheOpenFolder_data() {
  QTest::addColumn<bool>("subfolder");
  QTest::newRow("a photo copied in") << false;
  QTest::newRow("a new subfolder") << true;
}

// The folder is open in the window while something is added to it from outside. The list must
// follow by itself and keep the user's selection.
void DesktopTest::newFilesAppearInTheOpenFolder() {
  QFETCH(bool, subfolder);
  Fixture f;
  const QString kept = f.Photo(QStringLiteral("b.jpg"));
  QVERIFY(f.window->OpenPhoto(kept));
  // Opening a photo opens its folder, so the list shows that one file before the change.
  QCOMPARE(f.Listed(), QStringList{QStringLiteral("b.jpg")});

  if (subfolder) {
    QVERIFY(QDir(f.photos.path()).mkdir(QStringLiteral("2026-card")));
    // Reads the entries afresh on each call, as the polling below needs; a list taken once would
    // stay as it was.
    const auto dirNames = [&f] {
      QStringList names;
      for (const FileBrowser::FolderEntry& e : f.window->Browser().FolderEntries()) {
        names << e.name;
      }
      return names;
    };
    QTRY_VERIFY(dirNames().contains(QStringLiteral("2026-card")));
  } else {
    f.Photo(QStringLiteral("a.jpg"));
    // The new name sorts before the old one, so the picked photo moves from row 0 to row 1. A
    // selection kept by row number would now point at a.jpg.
    QTRY_COMPARE(f.Listed(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
  }
  // The photo picked before stays picked, and a slot still takes it.
  QCOMPARE(f.File1()->currentItem()->text(), QStringLiteral("b.jpg"));
  QVERIFY(f.File1()->currentItem()->isSelected());
  // The click shows that the photo is still loaded, not just marked in the list.
  QTest::mouseClick(f.window->SlotButton(2), Qt::LeftButton);
  QVERIFY(f.window->Page().SlotAt(2).caption.contains(QStringLiteral("b.jpg")));
}

// The mount table is an ordinary file here, so a card can come and go without mounting anything.
// The card's folder stays on the disk throughout; only the line in the table decides whether it is
// a place.
void DesktopTest::mountedCardAppearsAndGoes() {
  Fixture f;
  QTemporaryDir media;
  const QString card = QDir(media.path()).filePath(QStringLiteral("SD CARD"));
  QVERIFY(QDir().mkpath(card));
  QImage photo(50, 40, QImage::Format_RGB32);
  photo.fill(Qt::blue);
  QVERIFY(photo.save(QDir(card).filePath(QStringLiteral("DSC0001.JPG"))));
  const QString table = media.filePath(QStringLiteral("mountinfo"));
  QVERIFY(WriteTable(table, kBaseTable));
  // From here on the window watches the test's file. The base table is written first, so that the
  // list taken next is the one without a card.
  f.window->SetMountTable(table);
  const QStringList before = f.Places();

  QVERIFY(WriteTable(table, kBaseTable + CardLine(40, card)));
  // Without a label from the file system the place is called by its folder's name, with the full
  // path in brackets.
  const QString label = QStringLiteral("SD CARD (%1)").arg(card);
  QTRY_VERIFY(f.Places().contains(label));
  QCOMPARE(f.Places().size(), before.size() + 1);

  // Opened as a person would, from the place list.
  f.Drive1()->activated(int(f.Places().indexOf(label)));
  QCOMPARE(f.window->Browser().FolderPath(), card);
  QCOMPARE(f.Listed(), QStringList{QStringLiteral("DSC0001.JPG")});

  QVERIFY(WriteTable(table, kBaseTable));
  QTRY_VERIFY(!f.Places().contains(label));
  QCOMPARE(f.Places(), before);
  // The open folder lay on the card, so when the card goes the browser returns to the home folder,
  // which is also the first place in the list.
  QCOMPARE(f.window->Browser().FolderPath(), QDir::cleanPath(QDir::homePath()));
  QCOMPARE(f.Drive1()->currentText(), f.Places().first());
}

void DesktopTest::mountTableLines_data() {
  QTest::addColumn<QByteArray>("table");
  QTest::addColumn<QStringList>("points");
  QTest::newRow("system mounts only") << kBaseTable << QStringList{};
  QTest::newRow("a card with a space in its label")
      << (kBaseTable + CardLine(41, QStringLiteral("/media/u/SD CARD")))
      << QStringList{QStringLiteral("/media/u/SD CARD")};
  // A varying number of optional fields stands before the lone dash, and the file system's type
  // follows it. Counting fields from the start would take "master:2" or the dash for the type.
  QTest::newRow("optional fields before the dash")
      << QByteArray("50 22 8:17 / /mnt/usb rw shared:7 master:2 - exfat /dev/sdb1 rw\n")
      << QStringList{QStringLiteral("/mnt/usb")};
  // The tmpfs and the cgroup2 mount are system internals; only /data, on a real device, remains.
  QTest::newRow("pseudo and user runtime mounts skipped")
      << QByteArray(
             "60 22 0:5 / /run/user/1000 rw - tmpfs tmpfs rw\n"
             "61 22 0:6 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
             "62 22 0:7 / /data rw - xfs /dev/sdd1 rw\n")
      << QStringList{QStringLiteral("/data")};
  // A line without the expected fields is passed over and gives no mount point.
  QTest::newRow("a damaged line") << QByteArray("garbage without fields\n") << QStringList{};
}

void DesktopTest::mountTableLines() {
  QFETCH(QByteArray, table);
  QFETCH(QStringList, points);
  QCOMPARE(BrowserWatch::MountPoints(table), points);
}

// An empty label means the volume must not appear at all. The rows cover both what is mounted, by
// its type, and where, by its path.
void DesktopTest::placeRule_data() {
  QTest::addColumn<QString>("root");  // %F is a file the test makes
  QTest::addColumn<QByteArray>("type");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("label");  // empty: not listed
  QTest::newRow("a card with its file system's label")
      << "/media/u/CARD" << QByteArray("vfat") << "EOS_DIGITAL"
      << "EOS_DIGITAL (/media/u/CARD)";
  QTest::newRow("no label: the folder's name") << "/mnt/sd card" << QByteArray("exfat") << ""
                                               << "sd card (/mnt/sd card)";
  QTest::newRow("a file bound over another") << "%F" << QByteArray("ext4") << ""
                                             << "";
  QTest::newRow("memory file system") << "/mnt/scratch" << QByteArray("tmpfs") << ""
                                      << "";
  QTest::newRow("the user's runtime folder") << "/run/user/1000" << QByteArray("ext4") << ""
                                             << "";
  QTest::newRow("the root, listed first anyway") << "/" << QByteArray("ext4") << ""
                                                 << "";
}

// At start-up and after a change of the mount table the same volume is listed alike.
void DesktopTest::placeRule() {
  // The volume is listed twice, once directly as at start-up and once through a watch that sees
  // the table change. The two results are then compared.
  QFETCH(QString, root);
  QFETCH(QByteArray, type);
  QFETCH(QString, name);
  QFETCH(QString, label);
  QTemporaryDir dir;
  const QString file = dir.filePath(u"hosts"_s);
  QFile made(file);
  QVERIFY(made.open(QIODevice::WriteOnly));
  made.close();
  root.replace(u"%F"_s, file);
  const FileBrowser::MountedVolume volume{root, type, name};
  const QList<FileBrowser::Volume> atStart = FileBrowser::PlaceList({volume});

  ScriptedMessenger messenger;
  FileBrowser browser(messenger);
  // Starts with the fixed places only, so the volume can enter the list only through the watch.
  browser.SetVolumes(FileBrowser::PlaceList({}));
  QList<FileBrowser::MountedVolume> mounted;
  const QString table = dir.filePath(u"mountinfo"_s);
  QVERIFY(WriteTable(table, kBaseTable));
  // The watch asks this function for the mounted volumes. It reads `mounted` by reference, so the
  // volume must be added before Check is called.
  BrowserWatch watch(browser, table, [&mounted] { return mounted; });
  mounted = {volume};
  QVERIFY(WriteTable(table, kBaseTable + CardLine(40, root)));
  // Called by hand, as on activation, so the test does not depend on the watch noticing the file
  // itself.
  watch.Check();

  const qsizetype fixed = FileBrowser::PlaceList({}).size();  // home and root
  // The fixed places come from the same function, so the test keeps working when their number
  // changes: a listed volume adds one, a refused one adds none.
  QCOMPARE(atStart.size(), fixed + (label.isEmpty() ? 0 : 1));
  // A volume joins the list once it has answered, off the window's thread.
  QTRY_COMPARE(browser.Volumes().size(), atStart.size());
  if (!label.isEmpty()) {
    QCOMPARE(atStart.last().label, label);
    QCOMPARE(browser.Volumes().last().label, label);
  }
}

// A container or a busy server mounts thousands of things; activating the window reads
// the table each time.
void DesktopTest::tenThousandMounts() {
  // Measures two things: the one long step when 10000 mounts appear, and the short one repeated on
  // each activation while the table stays the same.
  Fixture f;
  QTemporaryDir media;
  QByteArray table = kBaseTable;
  constexpr int kMounts = 10000;
  for (int i = 0; i < kMounts; ++i) {
    table += CardLine(100 + i, media.filePath(QStringLiteral("card%1").arg(i)));
  }
  const QString path = media.filePath(u"mountinfo"_s);
  // Begins with the base table, so that the count taken before the change holds no cards.
  QVERIFY(WriteTable(path, kBaseTable));
  f.window->SetMountTable(path);
  const qsizetype before = f.Places().size();
  QElapsedTimer clock;
  clock.start();
  QVERIFY(WriteTable(path, table));
  f.window->Watch().Check();
  // The volumes join after Check has returned, so the count is polled; QTRY_COMPARE gives up after
  // its default of five seconds.
  QTRY_COMPARE(f.Places().size(), before + kMounts);
  // restart returns the time so far and begins the next measurement, which leaves the listing out
  // of the activation time.
  const qint64 changed = clock.restart();
  constexpr int kActivations = 20;
  for (int i = 0; i < kActivations; ++i) f.window->Watch().Check();
  // The average over 20 calls evens out a single slow one. The limit of 50 ms below is for each
  // call, so all 20 together may take up to a second.
  const double activation = double(clock.elapsed()) / kActivations;
  QCOMPARE(f.Places().size(), before + kMounts);
  QVERIFY2(activation < 50, qPrintable(QString::number(activation)));
  qInfo("10000 mounts: listed in %lld ms, then %.1f ms per activation", changed, activation);
}

void DesktopTest::slotShowsAThumbnail() {
  Fixture f;
  QVERIFY(f.window->OpenPhoto(f.Photo(QStringLiteral("green.jpg"), {600, 400}, Qt::green)));
  SheetSlotButton* slot = f.Slot(1);
  QVERIFY(slot->Thumbnail().isNull());  // empty: a plain button
  QTest::mouseClick(slot, Qt::LeftButton);

  const QImage thumb = slot->Thumbnail();
  QVERIFY(!thumb.isNull());
  // The thumbnail leaves 6 pixels of the button in each direction: a 106x66 button holds one of
  // 100x60. The size is compared in device-independent pixels, so it holds at a screen scale of 2
  // as well.
  QCOMPARE(thumb.deviceIndependentSize().toSize(), slot->size() - QSize(6, 6));
  const QColor middle = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
  // JPEG does not keep colours exactly, so the middle is tested for being clearly green instead of
  // for one value.
  QVERIFY2(middle.green() > 200 && middle.red() < 60, qPrintable(middle.name()));
  QVERIFY(f.Slot(0)->Thumbnail().isNull());

  // Made once: a change elsewhere on the sheet does not make it again; a new size does.
  const int made = slot->ThumbnailsMade();
  // An edit in another field makes the window work through the sheet again, and the forced repaint
  // draws the button; neither may cost a new thumbnail.
  f.window->findChild<QLineEdit*>(QStringLiteral("Text7"))->setText(QStringLiteral("3"));
  slot->repaint();
  QCOMPARE(slot->ThumbnailsMade(), made);
  QLineEdit* width = f.window->SizeBox(0);
  width->setText(QStringLiteral("60"));
  // Another width resizes the button, so the old thumbnail no longer fits. It must be made once
  // more, not several times for the one edit.
  QCOMPARE(slot->ThumbnailsMade(), made + 1);
  QCOMPARE(slot->Thumbnail().deviceIndependentSize().toSize(), slot->size() - QSize(6, 6));
  // The caption is still drawn: the rendered button holds dark caption pixels.
  const QImage shown = slot->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shown.height(); ++y) {
    // Counts pixels darker than 60. The photo's green has a grey value of 255 * 16 / 32 = 127, so
    // the thumbnail itself adds none and the dark pixels come from what is drawn over it.
    for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 60;
  }
  QVERIFY(dark > 10);
}

// The last row makes sure that F10 without Shift is left alone.
void DesktopTest::slotPopupFromTheKeyboard_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("popups");
  QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << 1;
  QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << 1;
  QTest::newRow("F10 alone") << int(Qt::Key_F10) << int(Qt::NoModifier) << 0;
}

void DesktopTest::slotPopupFromTheKeyboard() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, popups);
  Fixture f;
  QPushButton* slot = f.window->SlotButton(2);
  slot->setFocus();
  // The key goes to the slot button that has the focus, since a pop-up opened from the keyboard
  // belongs to the focused control and not to the mouse position.
  QTest::keyClick(slot, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(f.popups, popups);
  // The pop-up is the slot's own: the comment window is prepared for slot 2.
  if (popups > 0) QCOMPARE(f.window->CommentWindow() != nullptr, true);
}

// Each row fills either the message or the page; the empty one says that this must not happen.
void DesktopTest::shortcuts_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("page");
  QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << int(Qt::ControlModifier)
                                 << "プリンタが見つかりません。プリンタを設定してください。"
                                 << "";
  QTest::newRow("F1 opens the help") << int(Qt::Key_F1) << int(Qt::NoModifier) << ""
                                     << "help.htm";
}

void DesktopTest::shortcuts() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, message);
  QFETCH(QString, page);
  Fixture f;
  f.window->activateWindow();
  // Shortcuts work only in the active window, so the test waits for the activation before pressing
  // a key.
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  // The focus is put into a text box, the place where a key is most easily swallowed as typing.
  f.window->SizeBox(0)->setFocus();
  f.messenger.shown.clear();
  QTest::keyClick(f.window->SizeBox(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  // The whole list is compared, so a second message or an unexpected one fails the row too.
  QCOMPARE(f.messenger.shown, message.isEmpty() ? QStringList{} : QStringList{message});
  QCOMPARE(f.opened.size(), page.isEmpty() ? 0 : 1);
  if (!page.isEmpty()) QCOMPARE(QFileInfo(f.opened.first().toLocalFile()).fileName(), page);
}

// Walks through the window with the Tab key from the place list to the last button and compares
// the names on the way with the intended order.
void DesktopTest::tabOrder() {
  Fixture f;
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->Control(QStringLiteral("Drive1"))->setFocus();
  QStringList expected = Words("Drive1 Dir1 File1");
  for (int i = 0; i < kSlots; ++i) {
    // The layout in use shows only some of the slot buttons, and Tab passes over hidden ones, so
    // the expected list is made from the visible ones.
    if (f.window->SlotButton(i)->isVisible()) expected << QStringLiteral("Command2_%1").arg(i);
  }
  expected << Words("Text1 Text2 Text3 Text4 Text5 Text6 Command7_0 Command7_1 Command7_2 Check2")
           << Words("Text7 Text8 Command1");
  QStringList seen{QApplication::focusWidget()->objectName()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    // The key is sent to whichever control has the focus at that moment, so each step starts where
    // the last one ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget()->objectName();
  }
  // The lists are compared whole at the end, so one wrong step does not stop the walk.
  QCOMPARE(seen, expected);
}

// A twip is 1/1440 inch, so the values are 1440 / (dpi * scale): 1440 / (96 * 1.5) = 10 and 1440 /
// 120 = 12. At scale 2 the result is 7.5, which is why it is not an integer.
void DesktopTest::twipsPerDevicePixel_data() {
  QTest::addColumn<double>("dpi");
  QTest::addColumn<double>("ratio");
  QTest::addColumn<double>("twips");
  QTest::newRow("96 dpi at scale 1") << 96.0 << 1.0 << 15.0;
  QTest::newRow("96 dpi at scale 1.5") << 96.0 << 1.5 << 10.0;
  QTest::newRow("96 dpi at scale 2") << 96.0 << 2.0 << 7.5;
  QTest::newRow("120 dpi at scale 1") << 120.0 << 1.0 << 12.0;
}

void DesktopTest::twipsPerDevicePixel() {
  QFETCH(double, dpi);
  QFETCH(double, ratio);
  QFETCH(double, twips);
  QCOMPARE(TwipsPerDevicePixel(dpi, ratio), twips);
}

// The menu items are given by name, the paper first and then the layout, in the order in which
// they appear in the job's name.
void DesktopTest::printJobName_data() {
  QTest::addColumn<QString>("items");
  QTest::addColumn<QString>("name");
  QTest::newRow("A4 small 8") << "IDA4 IDSmall8"
                              << "Zunela A4 小8枚";
  QTest::newRow("B5 large 2") << "IDB5 IDLarge2"
                              << "Zunela B5 大2";
  QTest::newRow("postcard middle 4") << "IDHagaki IDMiddle4"
                                     << "Zunela はがき 中4";
}

void DesktopTest::printJobName() {
  QFETCH(QString, items);
  QFETCH(QString, name);
  Fixture f;
  // The items are triggered as if picked from the menu, so the name is built from the state the
  // menu leaves behind.
  for (const QString& item : items.split(u' ')) f.window->Item(item)->trigger();
  QCOMPARE(PrintJobName(f.window->Page()), name);
}

void DesktopTest::windowIcon() {
  Fixture f;
  QVERIFY(!f.window->windowIcon().isNull());
  // Asked for at one fixed size, because the pixel tested below is given by its position in a
  // 64x64 picture.
  const QImage icon = f.window->windowIcon().pixmap(QSize(64, 64)).toImage();
  QVERIFY(!icon.isNull());
  // The program's own picture: a white sheet with coloured photos on it.
  QCOMPARE(icon.pixelColor(32, 6).rgb(), QColor(Qt::white).rgb());
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
