#include "core/xstr/field_limits.h"

#include <algorithm>

#include "core/text/ascii_case.h"
#include "core/xstr/xstr_blocks.h"

namespace tarnex {
namespace {

// The engine's buffer sizes; each keeps one byte less.
constexpr std::uint32_t kNameLength = 32;         // NAME_LENGTH, code/globalincs/globals.h
constexpr std::uint32_t kMissionDescLength = 512;  // MISSION_DESC_LENGTH, globals.h
constexpr std::uint32_t kMessageLength = 512;      // MESSAGE_LENGTH, globals.h
constexpr std::uint32_t kMaxLabelLen = 64;  // MAX_LABEL_LEN, code/mission/missionbriefcommon.h
constexpr std::uint32_t kTokenLength = 32;  // TOKEN_LENGTH, globals.h (code/parse/sexp.h before)

struct KeyRow {
  std::string_view key;
  std::uint32_t buffer;
};

// Each field, where the engine reads it, is stuff_string(buffer, F_..., SIZE): the text of an
// XSTR in it is cut to SIZE - 1 bytes. A field the engine reads into a string of any length
// (SCP_string, a malloc'ed copy: $Display Name:, +Objective:, the briefings' texts, +Description:,
// +Tech Description:, ...) has no row.
constexpr KeyRow kKeys[] = {
    // code/mission/missionparse.cpp parse_mission_info: pm->name, F_NAME, NAME_LENGTH;
    // code/mission/missioncampaign.cpp mission_campaign_load: the campaign's name, NAME_LENGTH.
    {"$Name:", kNameLength},
    // parse_mission_info: pm->mission_desc, F_MULTITEXT, MISSION_DESC_LENGTH.
    {"$Mission Desc:", kMissionDescLength},
    // code/mission/missionmessage.cpp message_parse: msg.message, MESSAGE_LENGTH (F_MESSAGE for
    // the old $Message:, F_MULTITEXT for $MessageNew:).
    {"$Message:", kMessageLength},
    {"$MessageNew:", kMessageLength},
    // missionparse.cpp parse_briefing: bi->label, bi->closeup_label, F_MESSAGE, MAX_LABEL_LEN.
    {"$label:", kMaxLabelLen},
    {"$closeup label:", kMaxLabelLen},
    // missionparse.cpp parse_player_info: #Callsigns and #Alternate Types into char
    // temp[NAME_LENGTH], F_NAME, NAME_LENGTH.
    {"$Callsign:", kNameLength},
    {"$Alt:", kNameLength},
    // missionparse.cpp parse_object: find_and_stuff_or_add into Cargo_names, which point into
    // Cargo_names_buf[MAX_CARGO][NAME_LENGTH]; a subsystem's +Cargo Name: goes there too.
    {"$Cargo 1:", kNameLength},
    {"+Cargo Name:", kNameLength},
    // missionparse.cpp parse_waypoints_and_jumpnodes: jump_display_name[NAME_LENGTH], F_NAME,
    // NAME_LENGTH.
    {"+Display Name:", kNameLength},
    // code/ship/ship.cpp and code/weapon/weapons.cpp: sip->tech_title, wip->tech_title and the
    // classes' alt_name, F_NAME, NAME_LENGTH; a subsystem's alt_sub_name[NAME_LENGTH] and
    // alt_dmg_sub_name[NAME_LENGTH] (code/model/model.h).
    {"+Tech Title:", kNameLength},
    {"$Alt name:", kNameLength},
    {"$Alt Subsystem Name:", kNameLength},
    {"$Alt Damage Popup Subsystem Name:", kNameLength},
};

struct KindRow {
  StatementKind kind;
  std::string_view op;
};

// A sexp form's text is an atom of the sexp, held in sexp_node::text[TOKEN_LENGTH]
// (code/parse/sexp.h); modify-variable-xstr's goes on into sexp_variable::text[TOKEN_LENGTH].
constexpr KindRow kKinds[] = {
    {StatementKind::ModifyVariableXstr, "modify-variable-xstr"},
    {StatementKind::HudSetXstr, "hud-set-xstr"},
    {StatementKind::TechAddIntelXstr, "tech-add-intel-xstr"},
    {StatementKind::TechRemoveIntelXstr, "tech-remove-intel-xstr"},
};

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

FieldLimit KeyLimit(std::string_view key) {
  key = Trimmed(key);
  for (const KeyRow& row : kKeys) {
    if (EqualNoCase(row.key, key)) return {key, row.buffer - 1};
  }
  return {key, 0};
}

FieldLimit LimitFor(StatementKind kind, std::string_view key) {
  if (kind == StatementKind::Xstr) return KeyLimit(key);
  for (const KindRow& row : kKinds) {
    if (row.kind == kind) return {row.op, kTokenLength - 1};
  }
  return {};
}

FieldLimit LimitOf(const TStringList& source, const XstrStatement& statement) {
  if (statement.kind != StatementKind::Xstr) return LimitFor(statement.kind, {});
  // Only blanks stand before an XSTR whose key is empty.
  if (statement.keyEnd != statement.keyBegin || statement.xstr.line == 0) {
    return KeyLimit(StatementKey(source, statement));
  }
  return KeyLimit(source.Strings(statement.xstr.line - 1));
}

std::size_t EngineBytes(std::string_view text) {
  return text.size() - static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
}

bool OverFieldLimit(StatementKind kind, std::string_view key, std::string_view utf8) {
  const FieldLimit limit = LimitFor(kind, key);
  return limit.Known() && EngineBytes(utf8) > limit.bytes;
}

}  // namespace tarnex
