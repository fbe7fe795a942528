/*
 * Exercises plug-in registration, description and library loading through the static functions of
 * PluginLister, and also the version defaults of a plug-in and the category constants. A factory
 * hands itself to the lister from its constructor, either before main or while a library loads,
 * and the lister asks it for an object when a name or description is needed. Registrations are
 * shared by the whole process, so names taken in one test are seen by the tests after it. The
 * first test expects one exact list of Interactor plug-ins and has to run before another plug-in
 * of that category is registered.
 */
#include "TestPlugin.h"

#include <orvel/FactoryInterface.h>
#include <orvel/PluginCategories.h>
#include <orvel/PluginLister.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <elf.h>

using orv::PluginLister;

namespace {

// A factory that counts the objects it is asked for, which shows when the lister creates one. The
// lister is given a bare pointer to it, so instances need static storage to outlive the lookups.
class CountingFactory : public orv::FactoryInterface {
 public:
  CountingFactory(std::string name, std::string author)
      : name(std::move(name)), author(std::move(author)) {
    // At this point the lister has only the factory, not the plug-in's name: the name sits in the
    // object that createPluginObject returns.
    PluginLister::registerPlugin(this);
  }
  orv::Plugin* createPluginObject(orv::PluginContext*) override {
    ++created;
    // Each call gives a new object that the caller must delete; the tests below hold theirs in a
    // unique_ptr.
    return new TestPlugin(name, author);
  }
  int created = 0;

 private:
  std::string name;
  std::string author;
};

// Registered during static initialisation, before main; the second takes a name already taken.
CountingFactory firstStaticFactory("StaticTestPlugin", "First");
// Objects in one source file are initialised in the order of their definitions, so "First"
// registers before "Second". Swapping the two lines would change which author the test finds.
CountingFactory duplicateStaticFactory("StaticTestPlugin", "Second");

TEST(PluginLister, FactoriesRegisteredBeforeMainAreDescribedOnceAndLazily) {
  // This has to come before any lookup, because the first lookup creates the describing object and
  // raises the count to 1.
  EXPECT_EQ(firstStaticFactory.created, 0);
  EXPECT_TRUE(PluginLister::pluginExists("StaticTestPlugin"));
  EXPECT_EQ(firstStaticFactory.created, 1);
  EXPECT_EQ(TestPlugin::alive, 0);  // the describing object is deleted at once

  const PluginLister::PluginDescription& description =
      PluginLister::pluginDescription("StaticTestPlugin");
  EXPECT_EQ(description.author, "First");  // the first registration of a name wins
  EXPECT_EQ(description.category, "Interactor");
  EXPECT_EQ(description.release, "1.0");
  // The whole list is compared, so the duplicate factory must not add the name a second time.
  EXPECT_EQ(PluginLister::availablePlugins("Interactor"),
            std::vector<std::string>{"StaticTestPlugin"});
  EXPECT_TRUE(PluginLister::availablePlugins("Layout").empty());
  // The description, the two category lists and the existence check together cost one object: the
  // count is still 1 after all of them.
  EXPECT_EQ(firstStaticFactory.created, 1);

  std::unique_ptr<orv::Plugin> one(PluginLister::getPluginObject("StaticTestPlugin"));
  std::unique_ptr<orv::Plugin> other(PluginLister::getPluginObject("StaticTestPlugin"));
  ASSERT_NE(one, nullptr);
  EXPECT_NE(one, other);
  EXPECT_EQ(one->author(), "First");
  // The describing object is already gone, so the two objects held here are the only ones alive.
  EXPECT_EQ(TestPlugin::alive, 2);
}

// The three lookups fail in different ways: false, a null pointer and an exception.
// pluginDescription returns a reference, so it has no empty value to give back.
TEST(PluginLister, UnknownNamesGiveNoObjectAndNoDescription) {
  EXPECT_FALSE(PluginLister::pluginExists("NoSuchPlugin"));
  EXPECT_EQ(PluginLister::getPluginObject("NoSuchPlugin"), nullptr);
  EXPECT_THROW(PluginLister::pluginDescription("NoSuchPlugin"), std::out_of_range);
}

struct VersionCase {
  const char* release;
  const char* major;
  const char* minor;
};

// Everything after the first dot belongs to the minor part: "2.5.1" gives "2" and "5.1". Without a
// dot the whole text is the major part and the minor part is empty.
TEST(PluginDefaults, VersionPartsAreSplitAtTheFirstDot) {
  for (const VersionCase& c : {VersionCase{"2.5.1", "2", "5.1"}, VersionCase{"4.0", "4", "0"},
                               VersionCase{"3", "3", ""}, VersionCase{"", "", ""}}) {
    SCOPED_TRACE(c.release);
    // The same text is passed for both versions, so one row of the table checks major and minor as
    // well as orvelMajor and orvelMinor.
    const TestPlugin plugin("Versioned", "Someone", c.release, c.release);
    EXPECT_EQ(plugin.major(), c.major);
    EXPECT_EQ(plugin.minor(), c.minor);
    EXPECT_EQ(plugin.orvelMajor(), c.major);
    EXPECT_EQ(plugin.orvelMinor(), c.minor);
    EXPECT_EQ(plugin.id(), 0);
    EXPECT_EQ(plugin.icon(), ":/orvel/gui/icons/32/plugin_unknown.png");
  }
}

// The letters in front of the file names fix the expected order of the errors, and they make
// c_plugin.so register before its copy f_plugin_copy.so.
TEST(PluginLister, LoadingAFolderReportsEachFailingFileAndCarriesOn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path path = folder.path().toStdString();
  {
    // The inner block closes the stream, so the text is on disk before the folder is loaded.
    std::ofstream notALibrary(path / "a_not_a_library.so");
    notALibrary << "plain text\n";
  }
  std::filesystem::copy_file(ORVEL_TEST_LIBRARY_WITHOUT_PLUGIN, path / "b_without_plugin.so");
  std::filesystem::copy_file(ORVEL_TEST_LOADABLE_PLUGIN, path / "c_plugin.so");
  // Neither this file, whose name ends in .txt, nor the folder below, whose name ends in .so,
  // appears among the errors: both are passed over silently.
  std::filesystem::copy_file(ORVEL_TEST_LOADABLE_PLUGIN, path / "d_plugin.so.txt");
  std::filesystem::create_directory(path / "e_folder.so");
  // Another copy of the same plug-in: loaded, but ignored and reported.
  std::filesystem::copy_file(ORVEL_TEST_LOADABLE_PLUGIN, path / "f_plugin_copy.so");

  // The name must be unknown here, or its presence after the call would not prove that the folder
  // was loaded.
  EXPECT_FALSE(PluginLister::pluginExists("LoadableTestPlugin"));
  const std::vector<orv::PluginLoadError> errors = PluginLister::loadPluginsFromDir(path);

  // Of the six entries only a, b and f are reported. The check is an ASSERT because the lines
  // below index the vector.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].file, (path / "a_not_a_library.so").string());
  EXPECT_NE(errors[0].message.find("a_not_a_library.so"), std::string::npos) << errors[0].message;
  EXPECT_EQ(errors[1].file, (path / "b_without_plugin.so").string());
  EXPECT_NE(errors[1].message.find("registers no plug-in"), std::string::npos);
  EXPECT_EQ(errors[2].file, (path / "f_plugin_copy.so").string());
  EXPECT_EQ(errors[2].message, "a plug-in named LoadableTestPlugin is already registered by " +
                                   (path / "c_plugin.so").string() + "; this one is ignored");
  ASSERT_TRUE(PluginLister::pluginExists("LoadableTestPlugin"));
  EXPECT_EQ(PluginLister::pluginDescription("LoadableTestPlugin").author, "Loaded");
  std::unique_ptr<orv::Plugin> loaded(PluginLister::getPluginObject("LoadableTestPlugin"));
  EXPECT_EQ(loaded->name(), "LoadableTestPlugin");

  std::string error;
  // Loading the same path again succeeds, whereas a copy under another path was reported as a
  // duplicate.
  EXPECT_TRUE(PluginLister::loadPluginLibrary((path / "c_plugin.so").string(), error));
}

// A file of twenty bytes that begins as an ELF file with these header fields.
void writeElfHeader(const std::filesystem::path& file, unsigned char wordSize,
                    unsigned char byteOrder, std::uint16_t kind, std::uint16_t machine) {
  // The four magic bytes and the three below make seven; padding to 16 completes the
  // identification block, and the two 16-bit fields after it bring the file to twenty bytes.
  std::string header = ELFMAG;
  header += {static_cast<char>(wordSize), static_cast<char>(byteOrder), EV_CURRENT};
  header.resize(16, '\0');
  for (std::uint16_t field : {kind, machine}) {
    const char low = static_cast<char>(field & 0xff), high = static_cast<char>(field >> 8);
    // The fields must follow the byte order that the header declares. ET_DYN, which is 3, becomes
    // the bytes 00 03 in a big-endian file and 03 00 in a little-endian one.
    header += byteOrder == ELFDATA2MSB ? std::string{high, low} : std::string{low, high};
  }
  // The temporary stream is closed at the end of this statement, so the file is complete when the
  // function returns.
  std::ofstream(file, std::ios::binary) << header;
}

// A file that is no library, or one for another machine, is refused with what it is, not the
// loader's words for it ("invalid ELF header", "No such file or directory").
TEST(PluginLister, ALibraryForAnotherMachineOrNoLibraryIsNamedSo) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the texts expected name this machine as x86-64";
#endif
  QTemporaryDir folder;
  const std::filesystem::path path = folder.path().toStdString();
  writeElfHeader(path / "arm64.so", ELFCLASS64, ELFDATA2LSB, ET_DYN, EM_AARCH64);
  writeElfHeader(path / "x86.so", ELFCLASS32, ELFDATA2LSB, ET_DYN, EM_386);
  writeElfHeader(path / "power.so", ELFCLASS64, ELFDATA2MSB, ET_DYN, EM_PPC64);
  // Word size, byte order and machine all match x86-64 here, so only the kind ET_REL can cause the
  // refusal.
  writeElfHeader(path / "object.so", ELFCLASS64, ELFDATA2LSB, ET_REL, EM_X86_64);
  std::ofstream(path / "script.so") << "#!/bin/sh\n";
  const std::string here = "not for this machine's x86-64 (64-bit, little-endian)";
  const std::pair<const char*, std::string> cases[] = {
      {"arm64.so", ": built for ARM64 (64-bit, little-endian), " + here},
      {"x86.so", ": built for x86 (32-bit, little-endian), " + here},
      {"power.so", ": built for PowerPC64 (64-bit, big-endian), " + here},
      {"object.so", ": not a shared library (an object file, not yet linked)"},
      {"script.so", ": not a shared library (the file has no ELF header)"}};
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(PluginLister::loadPluginLibrary((path / name).string(), error));
    // The full text is compared: the path as it was passed in, followed by the reason.
    EXPECT_EQ(error, (path / name).string() + message);
  }
}

TEST(PluginLister, MissingFolderOrFileIsReported) {
  // A missing folder yields one error that names the folder itself, which sets it apart from an
  // empty folder with nothing to report.
  const std::vector<orv::PluginLoadError> errors =
      PluginLister::loadPluginsFromDir("/nonexistent/plug-ins");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "/nonexistent/plug-ins");
  EXPECT_EQ(errors[0].message, "no such plug-in folder");

  std::string error;
  EXPECT_FALSE(PluginLister::loadPluginLibrary("/nonexistent/libplugin.so", error));
  EXPECT_NE(error.find("/nonexistent/libplugin.so"), std::string::npos) << error;
}

// Translates every text, to show that the constants were built before it was installed.
class EverythingTranslator : public QTranslator {
 public:
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    // The marker in front makes any text that went through this translator differ from its source
    // text.
    return QString("translated ") + sourceText;
  }
  // No translation file is loaded, so the base class would report itself empty, and
  // installTranslator refuses an empty translator.
  bool isEmpty() const override { return false; }
};

TEST(PluginCategories, ConstantsKeepTheirSourceTextsWhenATranslationComesLater) {
  // QCoreApplication keeps references to argc and argv, so both are declared before it and outlive
  // it.
  int argc = 1;
  char programName[] = "categories";
  char* argv[] = {programName, nullptr};
  QCoreApplication application(argc, argv);
  EverythingTranslator translator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  // Proves that the translator is in effect; without this the constants would match their source
  // texts for no reason.
  ASSERT_EQ(QObject::tr("Interactor").toStdString(), "translated Interactor");

  const std::vector<std::pair<const std::string*, const char*>> expected{
      {&orv::INTERACTOR_CATEGORY, "Interactor"},
      {&orv::ALGORITHM_CATEGORY, "Algorithm"},
      {&orv::PROPERTY_ALGORITHM_CATEGORY, "Property"},
      {&orv::BOOLEAN_ALGORITHM_CATEGORY, "Filtering"},
      {&orv::COLOR_ALGORITHM_CATEGORY, "Coloring"},
      {&orv::DOUBLE_ALGORITHM_CATEGORY, "Metric"},
      {&orv::INTEGER_ALGORITHM_CATEGORY, "Metric"},
      {&orv::LAYOUT_ALGORITHM_CATEGORY, "Layout"},
      {&orv::SIZE_ALGORITHM_CATEGORY, "Resizing"},
      {&orv::STRING_ALGORITHM_CATEGORY, "Labeling"},
      {&orv::VIEW_CATEGORY, "Panel"},
  };
  for (const auto& [constant, text] : expected)
    EXPECT_EQ(*constant, text);
  // The translator is taken out before it and the application leave scope.
  QCoreApplication::removeTranslator(&translator);
}

}  // namespace
