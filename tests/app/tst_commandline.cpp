/*
 * Tests the command line in two ways. ReadCommandLine is checked against rows of arguments with
 * the expected window flag, exit code, output streams and design file. The built program is also
 * run as a child process under a platform that does not exist. This shows that help, version and
 * refusals exit without starting a window. The test binary itself creates no application object.
 */
#include "app/CommandLine.h"

#include <QProcess>
#include <QTest>
#include <vector>

// QTest runs each slot once per row that its _data slot adds.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void programExitsWithoutAWindow_data();
    void programExitsWithoutAWindow();
};

void TestCommandLine::rules_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("openWindow");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::addColumn<QString>("designFile");

    // The exact text expected from --help: the program, its one optional file argument, and what
    // opening a file does.
    const QString help = "usage: wawetable [--help | --version | FILE.wawe]: opens the Quarnel "
                         "Electronics WAWETable simulator; with a design file (saved by its signal "
                         "lab), opens the lab beside it with that design\n";
    // Every refusal ends with this usage line, so the expected errors are built by appending it.
    const QString usage = "; usage: wawetable [--help | --version | FILE.wawe]\n";
    // Quotes the argument as given, so an empty one shows as "".
    const auto unknown = [&](const QString& arg) {
        return QStringLiteral("wawetable: unknown argument \"%1\"").arg(arg) + usage;
    };
    QTest::newRow("none: the window opens") << QStringList{} << true << 0 << ""
                                            << ""
                                            << "";
    QTest::newRow("a design file: the window opens with it")
        << QStringList{"filter.wawe"} << true << 0 << ""
        << ""
        << "filter.wawe";
    // The leading "./" keeps a dash-led name from being read as an option.
    QTest::newRow("a file whose name starts with a dash, written as a path")
        << QStringList{"./-x.wawe"} << true << 0 << ""
        << ""
        << "./-x.wawe";
    // Usage errors exit with 2 and print nothing to standard output.
    QTest::newRow("two design files")
        << QStringList{"a.wawe", "b.wawe"} << false << 2 << ""
        << "wawetable: one design file at a time, and \"b.wawe\" is a second" + usage << "";
    QTest::newRow("a design file with --help")
        << QStringList{"--help", "a.wawe"} << false << 2 << ""
        << "wawetable: \"a.wawe\" cannot go with --help" + usage << "";
    QTest::newRow("--help") << QStringList{"--help"} << false << 0 << help << ""
                            << "";
    QTest::newRow("--version") << QStringList{"--version"} << false << 0 << "wawetable 1.2.3\n"
                               << ""
                               << "";
    // Only the first known option acts, so two of them are not an error.
    QTest::newRow("the first of two known ones decides")
        << QStringList{"--version", "--help"} << false << 0 << "wawetable 1.2.3\n"
        << ""
        << "";
    QTest::newRow("Qt's -reverse is refused")
        << QStringList{"-reverse"} << false << 2 << "" << unknown("-reverse") << "";
    // Qt's own options are not taken. Refusal comes at the first unknown argument, before "X"
    // could count as a design file.
    QTest::newRow("Qt's -qwindowtitle is refused, before the file after it")
        << QStringList{"-qwindowtitle", "X"} << false << 2 << "" << unknown("-qwindowtitle") << "";
    // Unlike a file after --help, an unrecognised dash argument gets the unknown-argument message.
    QTest::newRow("a stray argument after --help is named")
        << QStringList{"--help", "--extra"} << false << 2 << "" << unknown("--extra") << "";
    QTest::newRow("a single dash is no abbreviation")
        << QStringList{"-help"} << false << 2 << "" << unknown("-help") << "";
    QTest::newRow("an empty argument") << QStringList{""} << false << 2 << "" << unknown("") << "";
}

void TestCommandLine::rules() {
    QFETCH(QStringList, args);
    QFETCH(bool, openWindow);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, designFile);

    // The UTF-8 copies are kept alive in a vector, and the pointers are taken only after every
    // push_back, so no later growth of the vector moves them.
    std::vector<QByteArray> bytes;
    for (const QString& arg : args)
        bytes.push_back(arg.toUtf8());
    std::vector<const char*> argv;
    for (const QByteArray& b : bytes)
        argv.push_back(b.constData());

    // "1.2.3" is the version that the --version rows expect back.
    const TCommandLine result = ReadCommandLine(argv, "1.2.3");
    QCOMPARE(result.openWindow, openWindow);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(QString::fromStdString(result.out), out);
    QCOMPARE(QString::fromStdString(result.err), err);
    QCOMPARE(QString::fromStdString(result.designFile), designFile);
}

void TestCommandLine::programExitsWithoutAWindow_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // These rows give only the start of each stream, since the full help text is checked above.
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "usage: wawetable"
                            << "";
    // The version string comes from the build, through WAWE_VERSION.
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "wawetable " WAWE_VERSION "\n"
                               << "";
    QTest::newRow("-reverse") << QStringList{"-reverse"} << 2 << ""
                              << "wawetable: unknown argument \"-reverse\"";
}

// The built program, under a platform that does not exist: had it created its application object
// it would abort, so a clean exit shows that it never touched the windowing system.
void TestCommandLine::programExitsWithoutAWindow() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt cannot load this platform, so only a program that never creates its application object
    // can exit normally.
    env.insert("QT_QPA_PLATFORM", "no-such-platform");
    program.setProcessEnvironment(env);
    program.start(WAWE_PROGRAM, args);
    // A program that is still running after 30 seconds fails the test.
    QVERIFY(program.waitForFinished(30000));
    // An abort from creating the application object would show as CrashExit.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString stdOut = QString::fromUtf8(program.readAllStandardOutput());
    const QString stdErr = QString::fromUtf8(program.readAllStandardError());
    // A null string starts with nothing, not even the empty one: compare the beginnings instead.
    QCOMPARE(stdOut.left(out.size()), out);
    QCOMPARE(stdErr.left(err.size()), err);
    // One line, on one stream only.
    QCOMPARE(stdOut.count('\n') + stdErr.count('\n'), 1);
}

// The test runs without creating a QApplication.
QTEST_APPLESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
