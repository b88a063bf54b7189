// What the mail-merge sources share among themselves: the handlers that the command table
// names and the address columns in key order. Not for use outside the mailings command module.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>

#include "base/json.h"
#include "commands/command_kit.h"

namespace commands::mailings {

// The address keys, in the order of the address table.
enum AddressKeyIndex : std::size_t {
  kFirstName, kLastName, kCompany, kAddress, kCity, kState, kPostal, kCountry, kTitle, kAddressKeyCount,
};

// The matched column of every address key, indexed by AddressKeyIndex.
using AddressColumns = std::array<std::optional<std::string>, kAddressKeyCount>;
AddressColumns address_columns(std::span<const std::string> columns);

// A count parameter: a finite number that is not negative, its fraction dropped; none when
// missing or of another kind (mailings.cpp).
std::optional<double> count_param(const base::Json& params, std::string_view key);

// Recipients (mailings_recipients.cpp).
Reply start(Session& s, const base::Json& params);
Reply recipients(Session& s, const base::Json& params);
Reply edit_recipients(Session& s, const base::Json& params);
Reply match_fields(Session& s, const base::Json& params);
Reply find_recipient(Session& s, const base::Json& params);

// Fields and rules (mailings_fields.cpp).
Reply insert_field(Session& s, const base::Json& params);
Reply address_block(Session& s, const base::Json& params);
Reply greeting_line(Session& s, const base::Json& params);
Reply rules(Session& s, const base::Json& params);
Reply highlight_fields(Session& s, const base::Json& params);

// Preview and finish (mailings_finish.cpp).
Reply preview(Session& s, const base::Json& params);
Reply next_record(Session& s, const base::Json& params);
Reply previous_record(Session& s, const base::Json& params);
Reply check_errors(Session& s, const base::Json& params);
Reply finish(Session& s, const base::Json& params);

// Envelopes and labels (mailings_envelopes.cpp).
Reply envelopes(Session& s, const base::Json& params);
Reply labels(Session& s, const base::Json& params);

}  // namespace commands::mailings
