// The registry store as its callers see it: typed values, defaults, result codes, and the rule
// that a write never creates a key. Checked against the hive file on disk where that matters.

#include "TestEnvironment.h"

#include "core/AppModes.h"
#include "core/RegistryRoutines.h"
#include "platform/Hive.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Every test starts from fresh user folders and a copy of the template hive, and reg addresses the
// General section under ProductKeyRoot in HKEY_LOCAL_MACHINE. Tests change hkey and Subkey freely
// because SetUp resets them each time.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::freshUserFolders();
        testenv::installTemplateHive();
        InitAppModes();
        reg.hkey = HKEY_LOCAL_MACHINE;
        reg.KeyRoot = ProductKeyRoot();
        reg.Subkey = QStringLiteral("General");
    }
    // Reads the local-machine hive file straight from disk, so assertions see what was saved
    // rather than what is held in memory. A file that cannot be opened yields an empty array.
    QByteArray hiveBytes() const
    {
        QFile f(platform::Hive::of(platform::HiveRoot::LocalMachine).filePath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Stores raw bytes the way another writer could have left them.
    void storeRaw(const QString& name, quint32 type, const QByteArray& data)
    {
        // Goes around RegistryRoutines and writes the bytes through Hive::setValue at reg's
        // working key path, so no terminator or conversion is added. A failure code of 0 means the
        // write succeeded.
        platform::HiveValue v{name, type, data};
        ASSERT_EQ(failureCode(platform::Hive::of(platform::HiveRoot::LocalMachine)
                                  .setValue(reg.WorkingKeyPath(), v)),
                  0);
    }
    RegistryRoutines reg;
};

TEST_F(RegistryTest, TemplateHoldsEverySection)
{
    // Ten sections must exist in the template, including the six Formats subsections, and
    // KeyExists is false for a name that is absent.
    for (const char* section :
         {"General", "Display", "Events", "ID3 Tags", "Formats\\WAV", "Formats\\ACM",
          "Formats\\MP3", "Formats\\WMA", "Formats\\OGG", "Formats\\APE"}) {
        reg.Subkey = QString::fromLatin1(section);
        EXPECT_TRUE(reg.KeyExists()) << section;
    }
    reg.Subkey = QStringLiteral("Nowhere");
    EXPECT_FALSE(reg.KeyExists());
}

TEST_F(RegistryTest, MissingThingsGiveThePreset)
{
    // With no default, a missing value reads as an invalid QVariant. A missing value, a missing
    // section and an absent hive (HKEY_USERS) all return the default passed in.
    EXPECT_FALSE(reg.GetRegistryValue(QStringLiteral("chkNothing")).isValid());
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("chkNothing"), QStringLiteral("d")).toString(),
              QStringLiteral("d"));
    reg.Subkey = QStringLiteral("Missing Section");
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("x"), 7).toInt(), 7);
    reg.hkey = HKEY_USERS; // no such hive here
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("x"), 7).toInt(), 7);
}

TEST_F(RegistryTest, EmptyTextIsNotMissing)
{
    // A REG_SZ written through SetRegistryValue keeps its terminator, so an empty text reads back
    // as empty, not as the default.
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("txtEmpty"), QString(), REG_SZ));
    const QVariant v = reg.GetRegistryValue(QStringLiteral("txtEmpty"), QStringLiteral("default"));
    EXPECT_EQ(v.toString(), QString());
    // A REG_SZ of size 0 (nothing, not even the terminator) reads as the preset.
    storeRaw(QStringLiteral("txtZero"), platform::kRegSz, QByteArray());
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("txtZero"), QStringLiteral("d")).toString(),
              QStringLiteral("d"));
    // Stored by another writer without a terminator: one character short.
    storeRaw(QStringLiteral("txtRaw"), platform::kRegSz, QByteArray("abc"));
    // The last stored character is treated as the terminator, so the raw bytes "abc" read back as
    // "ab".
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("txtRaw")).toString(), QStringLiteral("ab"));
}

TEST_F(RegistryTest, TextsRoundTripWhateverTheyHold)
{
    const QString cases[] = {
        QStringLiteral("1"),
        QStringLiteral("line one\r\nline two\r\n"),
        QStringLiteral("a=b; [x] \"quoted\" %41 \\path\\"),
        QStringLiteral("   leading and trailing blanks   "),
        QString::fromUtf8("Ünïcödé — 日本語 ✓"),
        QString(QStringLiteral("nul") + QChar(u'\0') + QStringLiteral("inside")),
        QString(5000, QLatin1Char('x')),
    };
    // n ends at 7. The General key in the reparsed file must then hold exactly seven values whose
    // names start with 'v', which shows every write reached disk.
    int n = 0;
    for (const QString& text : cases) {
        const QString name = QStringLiteral("v%1").arg(n++);
        ASSERT_TRUE(reg.SetRegistryValue(name, text, REG_SZ));
        EXPECT_EQ(reg.GetRegistryValue(name).toString(), text) << n;
    }
    // The same values read back from a fresh look at the file, not only from memory.
    const Result<QList<platform::Hive::Key>> parsed = platform::Hive::parse(hiveBytes());
    ASSERT_TRUE(parsed) << parsed.failure().text.toStdString();
    const QList<platform::Hive::Key>& keys = parsed.value();
    bool found = false;
    for (const auto& key : keys) {
        // Hive::parse returns full key paths, so the General section is found by its trailing
        // "\General".
        if (key.path.endsWith(QLatin1String("\\General"))) {
            found = true;
            int ours = 0;
            for (const auto& v : key.values)
                ours += v.name.startsWith(QLatin1Char('v')) ? 1 : 0;
            EXPECT_EQ(ours, n);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RegistryTest, NumbersAreStoredAsTheirDecimalText)
{
    // Numbers written as REG_SZ are stored as decimal text: chkA reads back as the string "1", not
    // as an int.
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("chkA"), 1, REG_SZ));
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("picColor"), 16776441, REG_SZ));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("chkA")), QVariant(QStringLiteral("1")));
    // In the hive file's text form the value is quoted with its terminator written as %00.
    EXPECT_TRUE(hiveBytes().contains("\"picColor\"=sz:\"16776441%00\""));
}

TEST_F(RegistryTest, TypedValues)
{
    // A REG_DWORD keeps its sign and reads back as an Int: -2 comes back as -2.
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("dw"), -2, REG_DWORD));
    const QVariant dw = reg.GetRegistryValue(QStringLiteral("dw"));
    EXPECT_EQ(dw.typeId(), QMetaType::Int);
    EXPECT_EQ(dw.toInt(), -2);

    // Binary data keeps NUL, 0xff and CR LF bytes exactly, and an empty binary value reads back
    // with size 0.
    const QByteArray bytes("\x00\x01\xff\r\n", 5);
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("bin"), bytes, REG_BINARY));
    const QVariant bin = reg.GetRegistryValue(QStringLiteral("bin"));
    EXPECT_EQ(bin.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(bin.toByteArray(), bytes);
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("bin0"), QByteArray(), REG_BINARY));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("bin0")).toByteArray().size(), 0);

    // A REG_EXPAND_SZ is expanded when read. Variables that are set are replaced, and an unset
    // %NOPE_UNSET% stays as literal text.
    qputenv("KORVANE_TEST_VAR", "expanded");
    ASSERT_TRUE(reg.SetRegistryValue(
        QStringLiteral("ex"), QStringLiteral("%KORVANE_TEST_VAR%/x %NOPE_UNSET%"), REG_EXPAND_SZ));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("ex")).toString(),
              QStringLiteral("expanded/x %NOPE_UNSET%"));

    // A REG_MULTI_SZ round-trips with NUL between its strings. When the first string is empty, the
    // read gives the default "d" instead.
    const QString multi = QStringLiteral("one") + QChar(u'\0') + QStringLiteral("two");
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("multi"), multi, REG_MULTI_SZ));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("multi")).toString(), multi);
    const QString emptyFirst = QString(QChar(u'\0')) + QStringLiteral("two");
    ASSERT_TRUE(reg.SetRegistryValue(QStringLiteral("multi2"), emptyFirst, REG_MULTI_SZ));
    EXPECT_EQ(reg.GetRegistryValue(QStringLiteral("multi2"), QStringLiteral("d")).toString(),
              QStringLiteral("d"));

    // A type code not among those handled here makes SetRegistryValue return false, and no value
    // is created.
    EXPECT_FALSE(
        reg.SetRegistryValue(QStringLiteral("odd"), 1, 11)); // unknown type: nothing written
    EXPECT_FALSE(reg.GetRegistryValue(QStringLiteral("odd")).isValid());
}

TEST_F(RegistryTest, WriteIntoMissingSectionChangesNothingOnDisk)
{
    // A write into a section that does not exist fails without creating the key, and the hive file
    // stays byte-identical.
    const QByteArray before = hiveBytes();
    reg.Subkey = QStringLiteral("No Such Section");
    EXPECT_FALSE(reg.SetRegistryValue(QStringLiteral("x"), QStringLiteral("1"), REG_SZ));
    EXPECT_FALSE(reg.KeyExists());
    EXPECT_EQ(hiveBytes(), before);
    EXPECT_FALSE(reg.GetRegistryValue(QStringLiteral("x")).isValid());
}

TEST_F(RegistryTest, DeleteValueCodes)
{
    // DeleteValue returns 2 for a value that is absent and 0 on success, and it matches names
    // without regard to case. In a missing section it returns nonzero.
    EXPECT_EQ(reg.DeleteValue(QStringLiteral("never")), 2);
    reg.SetRegistryValue(QStringLiteral("gone"), QStringLiteral("x"), REG_SZ);
    EXPECT_EQ(reg.DeleteValue(QStringLiteral("GONE")), 0); // names ignore case, as on Windows
    EXPECT_FALSE(reg.GetRegistryValue(QStringLiteral("gone")).isValid());
    reg.Subkey = QStringLiteral("Missing");
    EXPECT_NE(reg.DeleteValue(QStringLiteral("x")), 0);
}

TEST_F(RegistryTest, KeysAndEnumerations)
{
    // CreateKey makes both levels of Extra\Deep at once and reports success as the text "0".
    EXPECT_EQ(reg.CreateKey(QStringLiteral("Extra\\Deep")), QStringLiteral("0"));
    reg.Subkey = QStringLiteral("Extra\\Deep");
    EXPECT_TRUE(reg.KeyExists());
    EXPECT_TRUE(reg.SetRegistryValue(QStringLiteral("b"), QStringLiteral("2"), REG_SZ));
    EXPECT_TRUE(reg.SetRegistryValue(QStringLiteral("a"), QStringLiteral("1"), REG_SZ));
    // Values are listed in the order they were written (b, then a), not sorted.
    EXPECT_EQ(reg.EnumRegistryValues(HKEY_LOCAL_MACHINE, reg.WorkingKeyPath()),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    // Only direct children are listed. Here they come back in alphabetical order with Extra among
    // them, and Formats appears once, not its subsections.
    const QStringList sections = reg.EnumRegistryKeys(HKEY_LOCAL_MACHINE, ProductKeyRoot());
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Display"), QStringLiteral("Events"),
                                     QStringLiteral("Extra"), QStringLiteral("Formats"),
                                     QStringLiteral("General"), QStringLiteral("ID3 Tags")}));
    EXPECT_TRUE(reg.EnumRegistryKeys(HKEY_LOCAL_MACHINE, QStringLiteral("Nope")).isEmpty());
    // DeleteKey returns 5 while a subkey remains, 0 on success, and 2 once the key is gone, so the
    // child must be deleted first.
    EXPECT_EQ(reg.DeleteKey(QStringLiteral("Extra")), 5); // still has a subkey
    EXPECT_EQ(reg.DeleteKey(QStringLiteral("Extra\\Deep")), 0);
    EXPECT_EQ(reg.DeleteKey(QStringLiteral("Extra")), 0);
    EXPECT_EQ(reg.DeleteKey(QStringLiteral("Extra")), 2);
    // An empty Subkey addresses KeyRoot itself.
    reg.Subkey.clear();
    EXPECT_TRUE(reg.KeyExists());
}

TEST(TrimNull, CutsAtTheFirstNul)
{
    QString plain = QStringLiteral("plain");
    EXPECT_EQ(RegistryRoutines::TrimNull(plain), QStringLiteral("plain"));
    QString withNul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd");
    EXPECT_EQ(RegistryRoutines::TrimNull(withNul), QStringLiteral("ab"));
    // TrimNull also shortens its argument in place, not only the returned copy.
    EXPECT_EQ(withNul, QStringLiteral("ab"));
}

} // namespace
