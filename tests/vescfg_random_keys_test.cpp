// vescfg on keys typed at random, as a new user or a cat on the keyboard
// types them: every run ends (a normal end, or the ended keyboard after the
// last key), and every control file it saves is one that vescfg, reading it
// again and saving it without an edit, writes byte for byte once more, that
// the generator reads without a note of vespera --check, and whose file
// names the generator writes as they stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/control_check.h"
#include "common/control_reader.h"
#include "common/settings_schema.h"
#include "tests/support/file_bytes.h"
#include "tests/support/no_installed_software.h"
#include "tests/support/scripted_keys.h"
#include "tests/support/temp_tree.h"
#include "utility/program.h"

namespace {

namespace fs = std::filesystem;

// The keys a run is typed from, each as often as it stands here: moving
// and Enter most, Esc less (it leaves the editors and, from the bar, the
// run), the characters of names, addresses and numbers, and a few bytes
// above 127.
std::vector<KeyStroke> KeyChoices() {
  std::vector<KeyStroke> keys;
  for (int i = 0; i < 6; ++i) {
    for (std::uint8_t code : {KeyUp, KeyDown, KeyLeft, KeyRight}) keys.push_back(Extended(code));
    keys.push_back(Typed(KeyEnter));
  }
  keys.push_back(Typed(KeyEsc));
  for (std::uint8_t code : {KeyHome, KeyEnd, KeyDel, KeyIns}) keys.push_back(Extended(code));
  keys.push_back(Typed(KeyBackspace));
  for (const KeyStroke key : TypedText("aAzZ09.:/@-+ yYnN")) keys.push_back(key);
  for (const KeyStroke key : TypedText("abcdefghijklmnopqrstuvwxyz0123456789...")) {
    keys.push_back(key);
  }
  for (std::uint8_t high : {0x8e, 0xea, 0xff}) keys.push_back(Typed(high));
  return keys;
}

class VescfgRandomKeys : public testing::Test {
 protected:
  // A run of the utility in the home directory on the keys.
  void RunOn(std::vector<KeyStroke> keys) {
    UtilityRun run;
    run.Ui.Keys = ScriptedKeyboard(std::move(keys));
    RunUtility(run, HomeDir());
  }
  std::string HomeDir() const { return Home.Root.string() + "/"; }
  fs::path ControlFile() const { return Home.Root / "VESPERA.CTL"; }

  NoInstalledSoftware Detection;
  TempTree Home{"vescfg_random_keys"};
};

TEST_F(VescfgRandomKeys, WhatARunSavesIsSavedAgainAsItIs) {
  const std::vector<KeyStroke> choices = KeyChoices();
  std::mt19937 random(20260426);
  int saved = 0;
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(ControlFile());
    std::vector<KeyStroke> keys;
    const int count = 20 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) keys.push_back(choices[random() % choices.size()]);
    // Out of every editor and list, then Y when the question asks about
    // unsaved edits.
    for (int i = 0; i < 8; ++i) {
      keys.push_back(Typed(KeyEsc));
      keys.push_back(Typed('Y'));
    }
    RunOn(keys);
    if (!fs::exists(ControlFile())) continue;
    ++saved;
    const std::string first = ReadFileBytes(ControlFile());

    // The generator's reading of it: no line it would tell of.
    Settings read;
    SetDefaults(read);
    CheckControlText(read, first, [&](const ControlLineNote& note) {
      ADD_FAILURE() << note.Text << " (" << ControlLineFaultText(note.Fault) << ", "
                    << note.Instead << ")";
    });
    for (const SettingRow& row : SettingRows()) {
      if (row.Kind != SettingKind::FileName) continue;
      const std::string& name = NameOf(NamesOf(read, row.Bulletin), row.Flavour);
      EXPECT_TRUE(name.empty() || IsDosFileName(name)) << row.Key << " " << name;
    }

    // Read and saved again without an edit (Save & Exit at once).
    RunOn({Typed(KeyEnter)});
    ASSERT_EQ(ReadFileBytes(ControlFile()), first);
  }
  // The keys end in a save whenever there was an edit; a run without one
  // saves nothing.
  EXPECT_GT(saved, 0);
}

}  // namespace
