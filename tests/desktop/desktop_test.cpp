#include "main_window_fixture.h"

#include "app/command_line.h"
#include "app/fonts.h"
#include "app/main_window.h"
#include "app/sheet_slot_button.h"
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
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// The shown main window, started up, and a folder of photos made for the test.
struct Fixture : MainWindowFixture {
  QTemporaryDir photos;
  int popups = 0;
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
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = photos.filePath(name);
    const bool saved = image.save(path);
    return saved ? path : QString();
  }

  QListWidget* File1() const { return window->findChild<QListWidget*>(QStringLiteral("File1")); }
  QComboBox* Drive1() const { return window->findChild<QComboBox*>(QStringLiteral("Drive1")); }
  SheetSlotButton* Slot(int i) const { return window->SlotButton(i); }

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
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

QMimeData* Files(const QStringList& paths) {
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data->setUrls(urls);
  return data;
}

// One mountinfo line mounting a vfat card at `point`.
QByteArray CardLine(int id, const QString& point) {
  return QByteArray::number(id) + " 1 8:33 / " + QFile::encodeName(point).replace(" ", "\\040") +
         " rw,nosuid,nodev shared:1 - vfat /dev/sdc1 rw\n";
}

const QByteArray kBaseTable =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:2 - proc proc rw\n"
    "24 22 0:22 / /run rw,nosuid shared:3 - tmpfs tmpfs rw\n";

QStringList Words(const char* text) {
  return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

bool WriteTable(const QString& path, const QByteArray& table) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(table) == table.size();
}

}  // namespace

class DesktopTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { InstallFontSubstitutions(); }
  void commandLine_data();
  void commandLine();
  void photoOnTheCommandLineIsLoaded();
  void programAnswersItsOptions_data();
  void programAnswersItsOptions();
  void dropOntoSlotAssignsThePhoto_data();
  void dropOntoSlotAssignsThePhoto();
  void dropOntoListOrPreviewLoads_data();
  void dropOntoListOrPreviewLoads();
  void dropOfAnythingElseIsRefused_data();
  void dropOfAnythingElseIsRefused();
  void newFilesAppearInTheOpenFolder_data();
  void newFilesAppearInTheOpenFolder();
  void mountedCardAppearsAndGoes();
  void mountTableLines_data();
  void mountTableLines();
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
  QStringList args{QStringLiteral("zunela")};
  for (QString a : arguments) {
    a.replace(QStringLiteral("%D"), dir.path())
        .replace(QStringLiteral("%F"), photo)
        .replace(QStringLiteral("%M"), missing);
    args << a;
  }
  error.replace(QStringLiteral("%M"), missing);

  const CommandLine line = CommandLine::Parse(args);
  QCOMPARE(line.error, error);
  QCOMPARE(line.programFolder.isEmpty(), !folderGiven);
  QCOMPARE(line.photos.size(), photos);
  QCOMPARE(line.unreadable.size(), unreadable);
  for (const QString& p : line.photos) QCOMPARE(p, photo);
  if (unreadable > 0) QVERIFY(line.UnreadableMessage().contains(missing));
}

void DesktopTest::photoOnTheCommandLineIsLoaded() {
  Fixture f;
  const QString first = f.Photo(QStringLiteral("first.jpg"), {640, 480});
  const QString second = f.Photo(QStringLiteral("second.jpg"), {200, 300});
  const CommandLine line = CommandLine::Parse({QStringLiteral("zunela"), first, second});
  f.window->OpenPhotos(line.photos);

  QCOMPARE(f.window->Browser().FolderPath(), QDir::cleanPath(f.photos.path()));
  QCOMPARE(f.File1()->currentItem()->text(), QStringLiteral("first.jpg"));
  QCOMPARE(f.window->Intake().SelectedFileName(), QStringLiteral("first.jpg"));
  QCOMPARE(f.window->Intake().LoadedSize(), QSize(640, 480));
  QVERIFY(f.messenger.shown.isEmpty());
}

void DesktopTest::programAnswersItsOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("exitCode");
  QTest::addColumn<QString>("stdoutHas");
  QTest::addColumn<QString>("stderrHas");
  QTest::newRow("unknown option") << Words("--frobnicate") << 2 << ""
                                  << "不明なオプションです: --frobnicate\n使い方: zunela";
  QTest::newRow("missing program folder")
      << Words("--program-folder /nonexistent/zunela") << 2 << ""
      << "プログラムフォルダがありません: /nonexistent/zunela";
  QTest::newRow("--help") << Words("--help") << 0 << "使い方: zunela"
                          << "";
  QTest::newRow("--version") << Words("--version") << 0 << "Zunela Ver2.0"
                             << "";
}

// The real program, as a shell starts it: a wrong option stops it with a message.
void DesktopTest::programAnswersItsOptions() {
  QFETCH(QStringList, arguments);
  QFETCH(int, exitCode);
  QFETCH(QString, stdoutHas);
  QFETCH(QString, stderrHas);
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(ZUNELA_EXECUTABLE), arguments);
  QVERIFY(program.waitForFinished(20000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), exitCode);
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  const QString err = QString::fromUtf8(program.readAllStandardError());
  QVERIFY2(out.contains(stdoutHas), qPrintable(out));
  QVERIFY2(err.contains(stderrHas), qPrintable(err));
  QVERIFY(!out.contains(QStringLiteral("Zunela started")));
}

void DesktopTest::dropOntoSlotAssignsThePhoto_data() {
  QTest::addColumn<int>("slot");
  QTest::newRow("Command2_3") << 3;
  QTest::newRow("Command2_0") << 0;
  QTest::newRow("Command2_7") << 7;
}

void DesktopTest::dropOntoSlotAssignsThePhoto() {
  QFETCH(int, slot);
  Fixture f;
  const QString photo = f.Photo(QStringLiteral("dropped.jpg"), {400, 300});
  QPushButton* button = f.window->findChild<QPushButton*>(QStringLiteral("Command2_%1").arg(slot));
  QVERIFY(button);

  std::unique_ptr<QMimeData> data(Files({photo}));
  QVERIFY(DragAndDrop(button, data.get()));

  QCOMPARE(f.window->Intake().SelectedFileName(), QStringLiteral("dropped.jpg"));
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

void DesktopTest::dropOntoListOrPreviewLoads() {
  QFETCH(QString, target);
  Fixture f;
  const QString photo = f.Photo(QStringLiteral("list.bmp"), {120, 90});
  QWidget* widget = f.window->Control(target);
  QVERIFY(widget);
  if (auto* list = qobject_cast<QListWidget*>(widget)) widget = list->viewport();
  // A sample box takes no drop itself: the application hands it on to its group.

  std::unique_ptr<QMimeData> data(Files({QStringLiteral("/nonexistent/x.jpg"), photo}));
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
  QTest::newRow("a PNG file") << "png";
  QTest::newRow("a folder") << "folder";
  QTest::newRow("a web address") << "web";
  QTest::newRow("while the window is disabled") << "disabled";
}

void DesktopTest::dropOfAnythingElseIsRefused() {
  QFETCH(QString, kind);
  Fixture f;
  auto data = std::make_unique<QMimeData>();
  if (kind == u"text") {
    data->setText(QStringLiteral("hello"));
  } else if (kind == u"png") {
    data.reset(Files({f.Photo(QStringLiteral("p.png"))}));
  } else if (kind == u"folder") {
    data.reset(Files({f.photos.path()}));
  } else if (kind == u"web") {
    data->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
  } else {
    data.reset(Files({f.Photo(QStringLiteral("ok.jpg"))}));
    f.window->setEnabled(false);
  }
  QVERIFY(!DragAndDrop(f.window->SlotButton(3), data.get()));
  QVERIFY(!DragAndDrop(f.File1()->viewport(), data.get()));
  QCOMPARE(f.window->Page().SlotAt(3).picture, Sheet::BlankPicture());
  QVERIFY(f.window->Intake().LoadedSize().isEmpty());
}

void DesktopTest::newFilesAppearInTheOpenFolder_data() {
  QTest::addColumn<bool>("subfolder");
  QTest::newRow("a photo copied in") << false;
  QTest::newRow("a new subfolder") << true;
}

void DesktopTest::newFilesAppearInTheOpenFolder() {
  QFETCH(bool, subfolder);
  Fixture f;
  const QString kept = f.Photo(QStringLiteral("b.jpg"));
  QVERIFY(f.window->OpenPhoto(kept));
  QCOMPARE(f.Listed(), QStringList{QStringLiteral("b.jpg")});

  if (subfolder) {
    QVERIFY(QDir(f.photos.path()).mkdir(QStringLiteral("2026-card")));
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
    QTRY_COMPARE(f.Listed(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
  }
  // The photo picked before stays picked, and a slot still takes it.
  QCOMPARE(f.File1()->currentItem()->text(), QStringLiteral("b.jpg"));
  QVERIFY(f.File1()->currentItem()->isSelected());
  QTest::mouseClick(f.window->SlotButton(2), Qt::LeftButton);
  QVERIFY(f.window->Page().SlotAt(2).caption.contains(QStringLiteral("b.jpg")));
}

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
  f.window->SetMountTable(table);
  const QStringList before = f.Places();

  QVERIFY(WriteTable(table, kBaseTable + CardLine(40, card)));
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
  QTest::newRow("optional fields before the dash")
      << QByteArray("50 22 8:17 / /mnt/usb rw shared:7 master:2 - exfat /dev/sdb1 rw\n")
      << QStringList{QStringLiteral("/mnt/usb")};
  QTest::newRow("pseudo and user runtime mounts skipped")
      << QByteArray(
             "60 22 0:5 / /run/user/1000 rw - tmpfs tmpfs rw\n"
             "61 22 0:6 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
             "62 22 0:7 / /data rw - xfs /dev/sdd1 rw\n")
      << QStringList{QStringLiteral("/data")};
  QTest::newRow("a damaged line") << QByteArray("garbage without fields\n") << QStringList{};
}

void DesktopTest::mountTableLines() {
  QFETCH(QByteArray, table);
  QFETCH(QStringList, points);
  QCOMPARE(BrowserWatch::MountPoints(table), points);
}

void DesktopTest::slotShowsAThumbnail() {
  Fixture f;
  QVERIFY(f.window->OpenPhoto(f.Photo(QStringLiteral("green.jpg"), {600, 400}, Qt::green)));
  SheetSlotButton* slot = f.Slot(1);
  QVERIFY(slot->Thumbnail().isNull());  // empty: a plain button
  QTest::mouseClick(slot, Qt::LeftButton);

  const QImage thumb = slot->Thumbnail();
  QVERIFY(!thumb.isNull());
  QCOMPARE(thumb.deviceIndependentSize().toSize(), slot->size() - QSize(6, 6));
  const QColor middle = thumb.pixelColor(thumb.width() / 2, thumb.height() / 2);
  QVERIFY2(middle.green() > 200 && middle.red() < 60, qPrintable(middle.name()));
  QVERIFY(f.Slot(0)->Thumbnail().isNull());

  // Made once: a change elsewhere on the sheet does not make it again; a new size does.
  const int made = slot->ThumbnailsMade();
  f.window->findChild<QLineEdit*>(QStringLiteral("Text7"))->setText(QStringLiteral("3"));
  slot->repaint();
  QCOMPARE(slot->ThumbnailsMade(), made);
  QLineEdit* width = f.window->SizeBox(0);
  width->setText(QStringLiteral("60"));
  QCOMPARE(slot->ThumbnailsMade(), made + 1);
  QCOMPARE(slot->Thumbnail().deviceIndependentSize().toSize(), slot->size() - QSize(6, 6));
  // The caption is still drawn: the rendered button holds dark caption pixels.
  const QImage shown = slot->grab().toImage();
  int dark = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 60;
  }
  QVERIFY(dark > 10);
}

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
  QTest::keyClick(slot, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(f.popups, popups);
  // The pop-up is the slot's own: the comment window is prepared for slot 2.
  if (popups > 0) QCOMPARE(f.window->CommentWindow() != nullptr, true);
}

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
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->SizeBox(0)->setFocus();
  f.messenger.shown.clear();
  QTest::keyClick(f.window->SizeBox(0), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(f.messenger.shown, message.isEmpty() ? QStringList{} : QStringList{message});
  QCOMPARE(f.opened.size(), page.isEmpty() ? 0 : 1);
  if (!page.isEmpty()) QCOMPARE(QFileInfo(f.opened.first().toLocalFile()).fileName(), page);
}

void DesktopTest::tabOrder() {
  Fixture f;
  f.window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
  f.window->Control(QStringLiteral("Drive1"))->setFocus();
  QStringList expected = Words("Drive1 Dir1 File1");
  for (int i = 0; i < kSlots; ++i) {
    if (f.window->SlotButton(i)->isVisible()) expected << QStringLiteral("Command2_%1").arg(i);
  }
  expected << Words("Text1 Text2 Text3 Text4 Text5 Text6 Command7_0 Command7_1 Command7_2 Check2")
           << Words("Text7 Text8 Command1");
  QStringList seen{QApplication::focusWidget()->objectName()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    seen << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(seen, expected);
}

void DesktopTest::twipsPerDevicePixel_data() {
  QTest::addColumn<double>("dpi");
  QTest::addColumn<double>("ratio");
  QTest::addColumn<double>("twips");
  QTest::addColumn<int>("largestPreviewed");  // pixels under the 32767-twip rule
  QTest::newRow("96 dpi at scale 1") << 96.0 << 1.0 << 15.0 << 2184;
  QTest::newRow("96 dpi at scale 1.5") << 96.0 << 1.5 << 10.0 << 3276;
  QTest::newRow("96 dpi at scale 2") << 96.0 << 2.0 << 7.5 << 4368;
  QTest::newRow("120 dpi at scale 1") << 120.0 << 1.0 << 12.0 << 2730;
}

void DesktopTest::twipsPerDevicePixel() {
  QFETCH(double, dpi);
  QFETCH(double, ratio);
  QFETCH(double, twips);
  QFETCH(int, largestPreviewed);
  QCOMPARE(TwipsPerDevicePixel(dpi, ratio), twips);
  QCOMPARE(int(PictureIntake::kMaxPreviewTwips / twips), largestPreviewed);
}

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
  for (const QString& item : items.split(u' ')) f.window->Item(item)->trigger();
  QCOMPARE(PrintJobName(f.window->Page()), name);
}

void DesktopTest::windowIcon() {
  Fixture f;
  QVERIFY(!f.window->windowIcon().isNull());
  const QImage icon = f.window->windowIcon().pixmap(QSize(64, 64)).toImage();
  QVERIFY(!icon.isNull());
  // The program's own picture: a white sheet with coloured photos on it.
  QCOMPARE(icon.pixelColor(32, 6).rgb(), QColor(Qt::white).rgb());
}

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
