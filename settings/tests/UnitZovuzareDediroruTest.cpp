/*
 * Drives the application object through its start-up load, end-of-program save, file dialogs,
 * recent lists, units and events, with real settings files and a real registry inside a temporary
 * folder. The fixture points the environment and the program folder there before a test builds its
 * object, so what one step writes the next reads back from disk. A marker number stored in the
 * recent-files limit tells which store a load used. The program kind has to be set before
 * InitFromRegistre, because it decides which file names are looked for. Tests that create the
 * global instance must free it again, since a second creation throws.
 */
#include "settings/config/UnitZovuzareDediroru.h"

#include "platform/system/FloatingPoint.h"
#include "platform/files/Registry.h"
#include "platform/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using testsupport::ScopedEnv;

namespace unit_zovuzare_dediroru_test {

using testsupport::readAll;
using testsupport::writeAll;

// The same key goes to InitFromRegistre, SaveToRegistre and the direct LoadConfig and SaveConfig
// calls, so the application reads exactly what the fixture has written.
const std::string root = kCheminRegistreTrov2K;
// Key under which PrepareDialog leaves Place0 to Place4. It is spelled out in full and not built
// from root, so moving the places in the program means changing this text as well.
const std::string policy = "\\Software\\qtd\\Trov2K\\Placesbar\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\ComDlg32\\Placesbar";

// HOME, the XDG configuration folder (which holds the registry) and the
// program's folder all lie in the test's own folder; the documents folder is
// HOME/Documents.
struct AppObjectTest : testsupport::WithTempFolder {
  // Members are initialised in the order they are declared, after the base that supplies dir, so
  // home is ready when setHome uses it. SetUp does not create docs, which leaves it to a save to
  // make that folder.
  fs::path home = dir / "home";
  fs::path docs = home / "Documents";
  fs::path prog = dir / "prog";
  // Held as members so that both variables are in place before SetUp runs and before any
  // application object of the test looks for its stores.
  ScopedEnv setHome{"HOME", home.string()};
  ScopedEnv setConfig{"XDG_CONFIG_HOME", (dir / "config").string()};

  void SetUp() override {
    fs::create_directories(home);
    fs::create_directories(prog);
    SetProgramFolder(prog.string());
  }
  // The program folder is set through a free function and outlives the fixture, so it is reset
  // here; otherwise the next test could find a file of this one.
  void TearDown() override { SetProgramFolder(""); }

  // The name that goes with f_IsTavorethVision, which the tests using it set. The documents folder
  // has a subfolder for the program, the program's own folder does not.
  fs::path docsFile() const { return docs / "RUVazodo" / "cnfRUVazodo.xml"; }
  fs::path progFile() const { return prog / "cnfRUVazodo.xml"; }

  // A configuration whose recent-list limit tells where it came from.
  static t_configTrov2004 marked(std::int32_t marker) {
    // The paths carry the marker too: marker 3 gives "/exports/3/" and "/projects/3.trv". A load
    // can then be checked for taking the number and the paths from one and the same store.
    t_configTrov2004 config;
    config.f_config.Misc.RecentFilesNumber = marker;
    config.f_config.Paths.ExportedFilesPath = "/exports/" + std::to_string(marker) + "/";
    config.f_config.Paths.LastOpenedFile = "/projects/" + std::to_string(marker) + ".trv";
    return config;
  }
  // The second argument of SaveConfig chooses the file form. The parent folder is made first
  // because docs does not exist after SetUp.
  static void writeFile(const fs::path& file, std::int32_t marker) {
    fs::create_directories(file.parent_path());
    marked(marker).SaveConfig(root, true, file.string());
  }
  // The same record goes to the registry when the second argument is false, and no file name is
  // needed.
  static void writeRegistry(std::int32_t marker) { marked(marker).SaveConfig(root, false, ""); }

  // Reads into a new object, so the number cannot be left over from the application's own record.
  // A failed load is recorded without ending the test, since a method that returns a value cannot
  // use ASSERT.
  static std::int32_t markerIn(const fs::path& file) {
    t_configTrov2004 config;
    EXPECT_TRUE(config.LoadConfig(root, true, file.string(), false));
    return config.f_config.Misc.RecentFilesNumber;
  }
};

// --- Start-up load ---------------------------------------------------------------------

TEST_F(AppObjectTest, LoadFallsBackFromDocumentsToProgramFolderToRegistry) {
  struct Case {
    // The two flags say which files exist before the start. The markers 3, 5 and 7 belong to the
    // documents file, the program's file and the registry, so the marker expected and the source
    // expected confirm each other.
    const char* name;
    bool docs, prog;
    const char* docsText;  // written instead of a configuration when set
    t_ConfigSource source;
    std::int32_t marker;
  };
  const Case cases[] = {
      {"both files", true, true, nullptr, t_ConfigSource::DocumentsFile, 3},
      {"program folder only", false, true, nullptr, t_ConfigSource::ProgramFile, 5},
      {"no file", false, false, nullptr, t_ConfigSource::Registry, 7},
      // A broken file in the documents folder goes to the registry, not to
      // the program's file.
      {"broken documents file", true, true, "<QXCnf><Key Name=", t_ConfigSource::Registry, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from empty stores; a file kept aside or a registry left by the case before
    // could otherwise decide the source.
    fs::remove_all(docs);
    fs::remove_all(prog);
    fs::remove_all(dir / "config");
    fs::create_directories(prog);
    // The registry is filled in every case, so a file case passes only when the file wins over a
    // store that also had an answer.
    writeRegistry(7);
    if (c.prog) writeFile(progFile(), 5);
    if (c.docs) {
      if (c.docsText) writeAll(docsFile(), c.docsText);
      else writeFile(docsFile(), 3);
    }

    t_ZovuzareDediroru app;
    // Selects the RUVazodo names and therefore has to come before the load.
    app.f_IsTavorethVision = true;
    const t_ConfigInitResult result = app.InitFromRegistre(root);
    EXPECT_TRUE(result);
    EXPECT_EQ(result.source, c.source);
    // True in the file cases as well, so registryLoad does not say where the settings came from;
    // only source does.
    EXPECT_TRUE(result.registryLoad);
    const t_configRecord& loaded = app.ConfigTrov2004().f_config;
    EXPECT_EQ(loaded.Misc.RecentFilesNumber, c.marker);
    // What every successful start-up does after the load.
    EXPECT_EQ(loaded.Paths.ExportPath, loaded.Paths.ExportedFilesPath);
    EXPECT_EQ(loaded.Paths.ExportPath, "/exports/" + std::to_string(c.marker) + "/");
    EXPECT_EQ(app.DirProject(), "/projects/" + std::to_string(c.marker) + ".trv");
    EXPECT_EQ(app.CheminRegistre(), root);
    if (c.docsText) {
      // A broken file does not fail the start as a whole: result is true while fileLoad alone is
      // false, and settingsFile still names the file that could not be read.
      EXPECT_FALSE(result.fileLoad);
      EXPECT_EQ(result.settingsFile, docsFile().string());
      // Kept aside, so the end-of-program save cannot overwrite it.
      EXPECT_FALSE(result.fileLoad.keptAside.empty());
      EXPECT_EQ(readAll(result.fileLoad.keptAside), c.docsText);
    } else {
      EXPECT_TRUE(result.fileLoad);
    }
  }
}

TEST_F(AppObjectTest, SettingsFileNamesFollowTheProgram) {
  struct Case {
    bool viewer, vision;
    fs::path relative;
  };
  // The viewer flag is decisive: with both flags set the viewer's name is used. With neither set
  // the plain Tavoreth name applies.
  const Case cases[] = {
      {true, false, "TavorethViewer/cnfViewer.xml"},
      {true, true, "TavorethViewer/cnfViewer.xml"},
      {false, true, "RUVazodo/cnfRUVazodo.xml"},
      {false, false, "Tavoreth/cnf.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative.string());
    // Without this the file of the previous program kind would still be there when the next one
    // looks for its own.
    fs::remove_all(docs);
    t_ZovuzareDediroru app;
    app.f_IsTavorethViewer = c.viewer;
    app.f_IsTavorethVision = c.vision;
    writeFile(docs / c.relative, 11);
    EXPECT_EQ(app.InitFromRegistre(root).source, t_ConfigSource::DocumentsFile);
    EXPECT_EQ(app.ConfigTrov2004().f_config.Misc.RecentFilesNumber, 11);

    // The file just loaded is deleted, so the 11 read back below can only come from the save.
    fs::remove_all(docs);
    const t_ConfigSaveResult saved = app.SaveToRegistre(root);
    EXPECT_TRUE(saved) << saved.registryError << saved.fileError;
    EXPECT_EQ(saved.settingsFile, (docs / c.relative).string());
    EXPECT_EQ(markerIn(docs / c.relative), 11);
  }

  // The program's folder holds the bare file name.
  fs::remove_all(docs);
  // With neither flag set the file is plain cnf.xml, without the Tavoreth subfolder it has under
  // the documents folder. The documents folder was emptied first, because a file there would be
  // taken before this one.
  writeFile(prog / "cnf.xml", 13);
  t_ZovuzareDediroru plain;
  EXPECT_EQ(plain.InitFromRegistre(root).source, t_ConfigSource::ProgramFile);
  EXPECT_EQ(plain.ConfigTrov2004().f_config.Misc.RecentFilesNumber, 13);
}

TEST_F(AppObjectTest, RegistryThatCannotBeFoundLeavesNothingToSave) {
  // No settings file, and no home folder to find the registry in.
  ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
  // Both variables replace the values set by the fixture, so neither the configuration folder nor
  // the home folder leads to a registry.
  ScopedEnv noHome("HOME", "");
  t_ZovuzareDediroru app;
  app.f_IsTavorethVision = true;
  const t_ConfigInitResult result = app.InitFromRegistre(root);
  // A start without any store is a failed result and not an exception. It carries a description of
  // the failure.
  EXPECT_FALSE(result);
  EXPECT_EQ(result.source, t_ConfigSource::None);
  EXPECT_FALSE(result.registryLoad);
  EXPECT_FALSE(result.registryLoad.description.empty());
  // A successful start stores root here, so the empty path marks a start that found nothing. The
  // record still equals a newly built one.
  EXPECT_TRUE(app.CheminRegistre().empty());
  EXPECT_EQ(app.ConfigTrov2004().f_config, t_configRecord());
}

// --- End-of-program save ---------------------------------------------------------------

TEST_F(AppObjectTest, SaveWritesTheDocumentsFileAndTheRegistryWhenAsked) {
  // Both settings of the switch start from the same stores, so the registry's content afterwards
  // depends on the switch alone.
  for (const bool backUp : {true, false}) {
    SCOPED_TRACE(backUp);
    fs::remove_all(docs);
    fs::remove_all(dir / "config");
    // Only the program's file exists, so the load has to take it while the save has to go to a
    // documents folder that is not there yet.
    writeFile(progFile(), 5);
    const std::string progBytes = readAll(progFile());

    t_ZovuzareDediroru app;
    app.f_IsTavorethVision = true;
    ASSERT_EQ(app.InitFromRegistre(root).source, t_ConfigSource::ProgramFile);
    app.ConfigTrov2004().f_config.Misc.BackUpSettingsInRegistry = backUp;
    // The loaded marker was 5. Reading back 17 proves that the changed record was written and the
    // program's file not merely copied.
    app.ConfigTrov2004().f_config.Misc.RecentFilesNumber = 17;
    const t_ConfigSaveResult saved = app.SaveToRegistre(root);
    EXPECT_TRUE(saved) << saved.registryError << saved.fileError;

    // The documents folder is made, the program's file never touched.
    EXPECT_EQ(markerIn(docsFile()), 17);
    EXPECT_EQ(readAll(progFile()), progBytes);
    const Registry reg;
    // The configuration folder was emptied at the top of the round, so the key is there only if
    // this round's save wrote it.
    EXPECT_EQ(reg.keyExists("\\Software\\qtd\\Trov2K\\Misc"), backUp);
    if (backUp) {
      t_configTrov2004 fromRegistry;
      ASSERT_TRUE(fromRegistry.LoadConfig(root, false, "", false));
      EXPECT_EQ(fromRegistry.f_config.Misc.RecentFilesNumber, 17);
    }
  }
}

TEST_F(AppObjectTest, SaveFailuresAreReportedAndTheFileIsStillWritten) {
  t_ZovuzareDediroru app;
  app.f_IsTavorethVision = true;
  // No store was filled. An empty registry that can be found still counts as a successful start,
  // unlike the missing home folder above.
  ASSERT_TRUE(app.InitFromRegistre(root));
  app.ConfigTrov2004().f_config.Misc.BackUpSettingsInRegistry = true;

  // Registry blocked: the settings file is written all the same.
  fs::remove_all(dir / "config");
  // A plain file takes the name of the folder the registry needs. This blocks writing even for
  // root, whom permissions would not stop.
  writeAll(dir / "config" / "RUVazodo", "not a folder");
  t_ConfigSaveResult saved = app.SaveToRegistre(root);
  EXPECT_FALSE(saved);
  // The two errors are kept apart: one failing store makes the whole result false, yet the other
  // store is still written and its error stays empty.
  EXPECT_FALSE(saved.registryError.empty());
  EXPECT_TRUE(saved.fileError.empty()) << saved.fileError;
  EXPECT_TRUE(fs::is_regular_file(docsFile()));

  // The settings folder cannot be made.
  fs::remove_all(dir / "config");
  // Now the obstacle moves: the registry is free again and the settings subfolder is blocked. The
  // registry error must therefore be empty this time.
  fs::remove_all(docs);
  writeAll(docs / "RUVazodo", "a file in the way");
  saved = app.SaveToRegistre(root);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(saved.registryError.empty()) << saved.registryError;
  // The message has to contain the name that is in the way, and the obstacle itself must keep its
  // content.
  EXPECT_NE(saved.fileError.find("RUVazodo"), std::string::npos) << saved.fileError;
  EXPECT_EQ(readAll(docs / "RUVazodo"), "a file in the way");
}

TEST_F(AppObjectTest, AnUnreadableSettingsFileSurvivesAStartAndAnEnd) {
  // No read permission (mode 000), as the user owning it: at start it goes
  // aside and the program says where; the end writes a new file beside it.
  // When it cannot even go aside (its folder is read-only), the end writes
  // nothing over it.
  writeFile(docsFile(), 3);
  // Taken before the mode is cleared, as the reference for the byte comparison in both rounds.
  const std::string bytes = readAll(docsFile());
  fs::permissions(docsFile(), fs::perms::none);
  // The writable round comes first, because it moves the file aside and puts it back at its end
  // for the read-only round.
  for (const bool folderWritable : {true, false}) {
    SCOPED_TRACE(folderWritable ? "kept aside" : "left in place");
    const fs::path settingsFolder = docsFile().parent_path();
    // The += operator of a path appends text without a separator, which gives
    // cnfRUVazodo.xml.corrupt in the same folder.
    const fs::path aside = fs::path(docsFile()) += ".corrupt";
    // Root ignores file modes, so the start and the end run without privileges. The block reports
    // through its returned text instead of test macros, and an empty text means success.
    const std::string failure = testsupport::runUnprivileged(dir, [&]() -> std::string {
      // Renaming a file or creating one needs write permission on the folder, so read and execute
      // alone prevent both keeping the file aside and writing a new one.
      if (!folderWritable) fs::permissions(settingsFolder, fs::perms::owner_read | fs::perms::owner_exec);
      t_ZovuzareDediroru app;
      app.f_IsTavorethVision = true;
      const t_ConfigInitResult init = app.InitFromRegistre(root);
      if (init.fileLoad) return "the unreadable file loaded";
      if (init.source != t_ConfigSource::Registry) return "no fall-back to the registry";
      if (folderWritable && init.fileLoad.keptAside != aside) return "not kept aside: " + init.fileLoad.description;
      const t_ConfigSaveResult saved = app.SaveToRegistre(root);
      if (folderWritable && !saved) return "the new settings file was not written: " + saved.fileError;
      // In the read-only round the save has to give its reason; a bare failure without this
      // wording is not enough.
      if (!folderWritable && saved.fileError.find("left as it was") == std::string::npos)
        return "the save did not say why it left the file: " + saved.fileError;
      return {};
    });
    EXPECT_EQ(failure, "");
    // Write permission comes back before the files are moved below, and before the temporary
    // folder has to be removed.
    fs::permissions(settingsFolder, fs::perms::owner_all);
    const fs::path kept = folderWritable ? aside : docsFile();
    EXPECT_EQ(readAll(kept), bytes);
    // Moving a file aside changes its name and not its mode, so the kept file is still without
    // permissions.
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms::none);
    if (folderWritable) {
      // The registry was empty, so the new file holds the default limit. The 3 of the unreadable
      // file must not turn up in it.
      EXPECT_EQ(markerIn(docsFile()), t_configTrov2004().f_config.Misc.RecentFilesNumber);
      // The new file makes room for the original, which goes back under its old name with its mode
      // unchanged, ready for the second round.
      fs::remove(docsFile());
      fs::rename(aside, docsFile());
    }
  }
}

// --- The program's instance -------------------------------------------------------------

TEST_F(AppObjectTest, GlobalInstanceSavesAtTheEndOnlyAfterALoad) {
  // Without an instance the accessor throws, whereas freeing is allowed and answers nullopt
  // because nothing was saved.
  EXPECT_THROW(g_ZovuzareDediroru(), std::logic_error);
  EXPECT_EQ(FreeGlobalZovuzareDediroru(), std::nullopt);

  // Never loaded: nothing saved.
  CreateGlobalZovuzareDediroru().f_IsTavorethVision = true;
  // Only one instance may exist at a time, so a second creation before the free throws.
  EXPECT_THROW(CreateGlobalZovuzareDediroru(), std::logic_error);
  EXPECT_EQ(FreeGlobalZovuzareDediroru(), std::nullopt);
  EXPECT_FALSE(fs::exists(docsFile()));
  EXPECT_THROW(g_ZovuzareDediroru(), std::logic_error);

  // Creation works again once the earlier instance is freed, and the accessor then returns this
  // very object.
  t_ZovuzareDediroru& app = CreateGlobalZovuzareDediroru();
  EXPECT_EQ(&g_ZovuzareDediroru(), &app);
  app.f_IsTavorethVision = true;
  ASSERT_EQ(app.InitFromRegistre(root).source, t_ConfigSource::Registry);
  app.ConfigTrov2004().f_config.Misc.RecentFilesNumber = 19;
  // A load has succeeded, so freeing also saves. The returned result is the only account of that
  // save, and app must not be used from here on.
  const std::optional<t_ConfigSaveResult> saved = FreeGlobalZovuzareDediroru();
  // ASSERT is needed because the following line dereferences the optional.
  ASSERT_TRUE(saved.has_value());
  EXPECT_TRUE(*saved) << saved->registryError << saved->fileError;
  EXPECT_EQ(markerIn(docsFile()), 19);
  EXPECT_THROW(g_ZovuzareDediroru(), std::logic_error);
}

TEST_F(AppObjectTest, StartUpUsesPointAsDecimalSeparatorAndMasksExceptions) {
  // A null locale only asks for the current one. The answer is copied, because a later setlocale
  // call may overwrite the text it points to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  std::setlocale(LC_NUMERIC, "de_DE.utf8");  // a comma locale, when installed
  // Starts from the opposite of the state expected below, so the masked word cannot simply be left
  // over from before.
  ActivateFloatingPointExceptions(true);
  // Creating the instance is enough to set both the locale and the control word; no load is
  // involved.
  CreateGlobalZovuzareDediroru();
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(FloatingPointControlWord(), kFPUAllMasked);
  EXPECT_EQ(FreeGlobalZovuzareDediroru(), std::nullopt);
  // The locale belongs to the whole process, so later tests would otherwise run with the one set
  // here.
  std::setlocale(LC_NUMERIC, before.c_str());
}

// --- File dialogs ---------------------------------------------------------------------

TEST_F(AppObjectTest, PrepareDialogPutsTheProjectFolderFirst) {
  const fs::path projects = dir / "projects";
  const fs::path project = projects / "boat";
  writeAll(project / "study.trv", "x");
  // The trailing slash is part of the configured value and has to come back unchanged in Place0.
  const std::string projectsPath = projects.string() + "/";
  struct Case {
    const char* name;
    std::string dir;
    std::string place0;
  };
  // A file gives its folder with a slash added, while a folder stays as it was written, without
  // one. Blanks and a path that does not exist fall back to ProjectsPath.
  const Case cases[] = {
      {"a file", (project / "study.trv").string(), project.string() + "/"},
      {"a folder", project.string(), project.string()},
      {"blanks", "   ", projectsPath},
      {"nothing there", (dir / "gone").string(), projectsPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t_ZovuzareDediroru app;
    app.ConfigTrov2004().f_config.Paths.ProjectsPath = projectsPath;
    app.SetProject(c.dir, "boat");
    const std::vector<fs::path> places = app.PrepareDialog();
    ASSERT_FALSE(places.empty());
    // Comparing as paths still tells "/a/" from "/a", because a trailing slash counts as an empty
    // last element.
    EXPECT_EQ(places.front(), fs::path(c.place0));
    app.UnprepareDialog();

    // The record stays in the registry after the dialog.
    const Registry reg;
    // Place0 is stored as text and survives UnprepareDialog, which does not remove the record.
    EXPECT_EQ(reg.readValue(policy, "Place0"), RegValue::ofString(c.place0));
  }
}

TEST_F(AppObjectTest, PrepareDialogRecordsTheFixedPlaces) {
  t_ZovuzareDediroru app;
  app.ConfigTrov2004().f_config.Paths.ProjectsPath = "/projects/";
  fs::create_directories(home / "Desktop");
  const std::vector<fs::path> places = app.PrepareDialog();
  // Recent documents and network are no folders here.
  EXPECT_EQ(places, (std::vector<fs::path>{"/projects/", home / "Desktop", "/"}));
  const Registry reg;
  // These four hold integers where Place0 holds a path. All of them are recorded although the
  // returned list has only three folders, so the list and the record need not match entry for
  // entry.
  const std::pair<const char*, std::int32_t> fixed[] = {{"Place1", 8}, {"Place2", 0}, {"Place3", 17}, {"Place4", 18}};
  for (const auto& [name, number] : fixed) EXPECT_EQ(reg.readValue(policy, name), RegValue::ofInteger(number)) << name;
  app.UnprepareDialog();

  // A registry that cannot be written does not keep the dialog from opening.
  fs::remove_all(dir / "config");
  // The same obstacle as in the save test: a plain file where the registry's folder should be.
  writeAll(dir / "config" / "RUVazodo", "not a folder");
  EXPECT_EQ(app.PrepareDialog().front(), fs::path("/projects/"));
  app.UnprepareDialog();
}

// --- Project, recent lists, units ---------------------------------------------------------

TEST_F(AppObjectTest, SetProjectTrimsAndRemembersFoldersButNotDesignFiles) {
  struct Case {
    std::string dir;
    std::string stored;
    bool remembered;
  };
  // The ending .trv in either case marks a design file, which becomes the project but not a recent
  // folder. Only the end of the path counts, so "/work/old.trv/boat" is remembered. Blanks store
  // an empty text and remember nothing.
  const Case cases[] = {
      {"  /work/boat \t", "/work/boat", true},
      {"/work/boat/design.TRV", "/work/boat/design.TRV", false},
      {"/work/boat/design.trv", "/work/boat/design.trv", false},
      {"/work/old.trv/boat", "/work/old.trv/boat", true},
      {"   ", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    t_ZovuzareDediroru app;
    // The name is trimmed at its ends only; the blank inside "Boat 1" stays.
    app.SetProject(c.dir, "  Boat 1 ");
    EXPECT_EQ(app.DirProject(), c.stored);
    EXPECT_EQ(app.ProjectName(), "Boat 1");
    const auto& recent = app.ConfigTrov2004().f_config.Recent.RecentProjectFolders;
    EXPECT_EQ(recent, c.remembered ? std::vector<std::string>{c.stored} : std::vector<std::string>{});
  }
}

TEST_F(AppObjectTest, RecentListsUseTheConfiguredLimit) {
  t_ZovuzareDediroru app;
  t_configRecord& config = app.ConfigTrov2004().f_config;
  config.Misc.RecentFilesNumber = 2;
  // The newest name goes first and the list is cut to two. After three names it holds c.trv and
  // b.trv; A.TRV then goes to the front and pushes b.trv out, with a.trv already gone.
  for (const char* name : {"a.trv", "b.trv", "c.trv", "A.TRV"}) app.AddRecentTrvFileToConfig(name);
  EXPECT_EQ(config.Recent.RecentTrvFiles, (std::vector<std::string>{"A.TRV", "c.trv"}));
  // The three lists are separate, so these additions leave the two names above in place.
  app.AddRecentDesFileToConfig("scene.des");
  app.AddRecentProjectFolderToConfig("/work");
  EXPECT_EQ(config.Recent.RecentDesFiles, std::vector<std::string>{"scene.des"});
  EXPECT_EQ(config.Recent.RecentProjectFolders, std::vector<std::string>{"/work"});
}

TEST_F(AppObjectTest, UnitsAndDigitsByMeasureType) {
  t_ZovuzareDediroru app;
  t_configUnits& units = app.ConfigTrov2004().f_config.Units;
  // The order is small unit, large unit, angle unit, then the digits of each in the same order.
  // The values 1, 3 and 2 differ so that a mix-up shows.
  units = {TU_MM, TU_M, TU_DEGRE, 1, 3, 2};

  // The flag picks the small unit when false and the large one when true. Speed and unitless
  // values have no configured unit, whatever the flag.
  EXPECT_EQ(app.GetUnit(TM_LONGUEUR, false), TU_MM);
  EXPECT_EQ(app.GetUnit(TM_SURFACE, true), TU_M);
  EXPECT_EQ(app.GetUnit(TM_ANGLE, true), TU_DEGRE);
  EXPECT_EQ(app.GetUnit(TM_SPEED, true), TU_NOUNIT);
  EXPECT_EQ(app.GetUnit(TM_SANSUNITE, false), TU_NOUNIT);

  EXPECT_EQ(app.GetUnitDigit(TM_LONGUEUR, false), 1);
  EXPECT_EQ(app.GetUnitDigit(TM_SURFACE, true), 3);
  EXPECT_EQ(app.GetUnitDigit(TM_ANGLE, false), 2);
  EXPECT_EQ(app.GetUnitDigit(TM_TEXT, true), 2);

  struct Case {
    t_TypeMesure type;
    t_Unite unit;
    std::int32_t digits;
  };
  // The type is looked at before the unit: angles and unitless values give 2 digits even with
  // TU_MM. Otherwise the small unit gives 1, and other units give 3, including ones not configured
  // such as TU_FOOT and TU_KNOT.
  const Case cases[] = {
      {TM_SANSUNITE, TU_MM, 2}, {TM_ANGLE, TU_MM, 2},   {TM_LONGUEUR, TU_MM, 1},
      {TM_SURFACE, TU_M, 3},    {TM_LONGUEUR, TU_FOOT, 3}, {TM_SPEED, TU_KNOT, 3},
      {TM_TEXT, TU_NOUNIT, 3},
  };
  // The enumerations are cast so that a failure prints the numbers of the type and the unit.
  for (const Case& c : cases) EXPECT_EQ(app.GetUnitDigit(c.type, c.unit), c.digits) << int(c.type) << int(c.unit);

  // The small unit wins when both are the same.
  units.Large = TU_MM;
  // The digits tell which unit matched: 1 belongs to the small unit, 3 to the large one. The
  // change reaches the application because units is a reference into its record.
  EXPECT_EQ(app.GetUnitDigit(TM_LONGUEUR, TU_MM), 1);
}

// --- Events and switches --------------------------------------------------------------------

TEST_F(AppObjectTest, EventsWithoutHandlersDoNothing) {
  // A const object suffices, as raising an event changes its handlers' data and not the
  // application itself.
  const t_ZovuzareDediroru app;
  EXPECT_EQ(app.SelectedVoileSk(), nullptr);
  EXPECT_EQ(app.SelectedBoat(), nullptr);
  EXPECT_EQ(app.ActiveGaugeParameters(), nullptr);
  // Without a handler questions are answered with yes and requests for an object with a null
  // pointer, so callers must expect both.
  EXPECT_TRUE(app.IsObjectSelectable("mast"));
  EXPECT_TRUE(app.NewVersionProjectSelection());
  char32_t key = U'a';
  app.KeyPress(nullptr, key);
  // The key is passed by reference, and without a handler it has to come back as it was sent.
  EXPECT_EQ(key, U'a');
  t_DropFilesMessage drop{{"/a.jpg"}};
  app.WMDropFiles(drop);
  app.IsLoading("loading");
  app.ObjetSelectionne("id", "genre", nullptr, 1, 2);
  app.ApplyConfig();
  EXPECT_EQ(app.f_indexVoileSelected, -1);
  EXPECT_FALSE(app.f_ProjectLoaded);
}

TEST_F(AppObjectTest, EventsReachTheirHandlers) {
  t_ZovuzareDediroru app;
  int stand[4] = {};  // addresses that stand for design-core objects; never read
  // Four different addresses are used, so a getter that returned the wrong object would fail the
  // comparison.
  auto* sail = reinterpret_cast<t_VoileSk*>(&stand[0]);
  auto* boat = reinterpret_cast<t_bateau*>(&stand[1]);
  auto* gauges = reinterpret_cast<t_gaugeParameters*>(&stand[2]);
  auto* element = reinterpret_cast<t_element3D*>(&stand[3]);

  // The handlers capture the log by reference and append to it, which also records the order in
  // which they ran.
  std::vector<std::string> log;
  app.f_OnLoading = [&](const std::string& m) { log.push_back("loading " + m); };
  app.f_OnSelectObject = [&](const std::string& id, const std::string& genre, t_element3D* elem, std::int32_t x,
                             std::int32_t y) {
    EXPECT_EQ(elem, element);
    log.push_back("select " + id + " " + genre + " " + std::to_string(x) + " " + std::to_string(y));
  };
  // The message arrives by reference, so the Result set here is visible to whoever raised the
  // event.
  app.f_OnDropFile = [&](t_DropFilesMessage& m) {
    log.push_back("drop " + m.files.at(0).string());
    m.Result = 1;
  };
  // The address of the log serves as a recognisable sender. This handler writes no entry, so the
  // key press is missing from the expected log.
  app.f_OnKeyPress = [&](void* sender, char32_t& key) {
    EXPECT_EQ(sender, &log);
    key = U'B';
  };
  app.f_OnApplyConfig = [&] { log.push_back("apply"); };
  app.f_OnIsObjectSelectable = [](const std::string& id) { return id != "hull"; };
  app.f_OnGetSelectedVoileSk = [&] { return sail; };
  app.f_OnGetSelectedBoat = [&] { return boat; };
  app.f_OnGetActiveGaugeParameters = [&] { return gauges; };

  app.IsLoading("sail");
  app.ObjetSelectionne("m1", "mast", element, 10, -4);
  t_DropFilesMessage drop{{"/pics/a.jpg"}};
  app.WMDropFiles(drop);
  char32_t key = U'b';
  app.KeyPress(&log, key);
  app.ApplyConfig();

  EXPECT_EQ(log, (std::vector<std::string>{"loading sail", "select m1 mast 10 -4", "drop /pics/a.jpg", "apply"}));
  EXPECT_EQ(drop.Result, 1);
  EXPECT_EQ(key, U'B');
  EXPECT_FALSE(app.IsObjectSelectable("hull"));
  EXPECT_TRUE(app.IsObjectSelectable("mast"));
  EXPECT_EQ(app.SelectedVoileSk(), sail);
  EXPECT_EQ(app.SelectedBoat(), boat);
  EXPECT_EQ(app.ActiveGaugeParameters(), gauges);
}

TEST_F(AppObjectTest, ExceptionSwitchKeepsAnActiveWordAndRestoresTheMaskedOne) {
  // Sets the masked word first, as the state that switching off has to return to.
  InitFloatingPoint();
  t_ZovuzareDediroru app;
  app.ActiveException(true);
  EXPECT_EQ(FloatingPointControlWord(), kFPUExceptionsActive);
  // Switching on twice must not take the active word for the one to restore, or the following
  // switch-off would leave exceptions active.
  app.ActiveException(true);
  EXPECT_EQ(FloatingPointControlWord(), kFPUExceptionsActive);
  app.ActiveException(false);
  EXPECT_EQ(FloatingPointControlWord(), kFPUAllMasked);
  // Switching off when nothing is active has to leave the masked word alone.
  app.ActiveException(false);
  EXPECT_EQ(FloatingPointControlWord(), kFPUAllMasked);
}

}  // namespace unit_zovuzare_dediroru_test
