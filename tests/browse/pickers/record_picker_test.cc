// The record picker (SLR): the chosen record lands in _KTORY_REKORD, an
// empty dictionary opens nothing, and the list is placed at column 3.
#include <gtest/gtest.h>

#include "picker_fixture.h"

namespace {

using namespace picker_test;

struct ChoiceCase {
  const char* name;
  int records;
  const char* when;
  const char* keys;
  double chosen;
  bool listShown;
};

class RecordChoice : public PickerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RecordChoice, TheChosenRecordIsKept) {
  const ChoiceCase& c = GetParam();
  const Run r = form(c.keys, c.when, "", groups(c.records));
  EXPECT_EQ(r.chosenRecord, c.chosen) << c.name;
  const std::string f = listFrame(r.frames, 0);
  EXPECT_EQ(!f.empty(), c.listShown) << c.name;
  if (!f.empty()) {
    EXPECT_EQ(row(f, 0).find("┌"), 3u) << c.name << "\n" << f;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RecordChoice,
    ::testing::Values(
        // F8 in a field bound by SLRGET: Enter on the third row.
        ChoiceCase{"EnterChoosesTheRecord", 5, "SLRGET('GRUPY','GR','V1')", "{F8}{Down}{Down}{Enter}{Esc}", 3, true},
        ChoiceCase{"CtrlEnterChoosesToo", 5, "SLRGET('GRUPY','GR','V1')", "{Ctrl-T}{Down}{CtrlEnter}{Esc}", 2, true},
        ChoiceCase{"EscChoosesNothing", 5, "SLRGET('GRUPY','GR','V1')", "{F8}{Down}{Esc}{Esc}", 0, true},
        // The open-anyway flag opens the list without the key.
        ChoiceCase{"OpenAnyway", 5, "SLR('GRUPY','GR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "{CtrlPgDn}{Enter}", 5,
                   true},
        ChoiceCase{"WithoutTheKeyNoList", 5, "SLR('GRUPY','GR','V1') .AND. .F.", "", 0, false},
        ChoiceCase{"EmptyDictionaryOpensNothing", 0, "SLR('GRUPY','GR','V1',1,NIL,NIL,.F.,0,.T.) .AND. .F.", "", 0,
                   false},
        ChoiceCase{"ZerujClearsTheChoice", 5, "SLR('GRUPY','GR','V1',1,NIL,NIL,.F.,0,.T.) .AND. ZERUJ() .AND. .F.",
                   "{Down}{Enter}", 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
