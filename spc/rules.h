#pragma once

// The eight run rules of a control chart, by their numbers 1 ... 8, and a choice of them.
//
//   1  1 part beyond 3 sigma
//   2  9 parts in a row on one side of the centre
//   3  6 parts in a row steadily rising or falling
//   4  14 parts in a row alternating up and down
//   5  2 of 3 parts in a row beyond 2 sigma on the same side
//   6  4 of 5 parts in a row beyond 1 sigma on the same side
//   7  15 parts in a row within 1 sigma of the centre
//   8  8 parts in a row beyond 1 sigma, on both sides of the centre
//
// The line's default is the classic set of four: 1, 2, 5 and 6 (one wild part, a shift of
// the mean, and two early signs of a shift). Rules 3, 4, 7 and 8 find drifts, a
// machine alternating between two states, limits set too wide and a mix of two streams;
// each extra rule also brings extra false alarms.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace spc {

constexpr int ruleCount = 8;

// A choice among the eight rules.
class RuleSet {
public:
    constexpr RuleSet() = default;

    static constexpr RuleSet FromBits(std::uint8_t bits) { return RuleSet(bits); }
    static constexpr RuleSet All() { return RuleSet(0xFF); }
    // Rules 1, 2, 5 and 6.
    static constexpr RuleSet Default() { return RuleSet(0b0011'0011); }

    // Rule numbers outside 1 ... 8 are never in a set.
    constexpr bool Has(int rule) const {
        return rule >= 1 && rule <= ruleCount && (bits_ & Bit(rule)) != 0;
    }
    constexpr RuleSet With(int rule) const {
        return rule >= 1 && rule <= ruleCount ? RuleSet(bits_ | Bit(rule)) : *this;
    }
    constexpr RuleSet Without(int rule) const {
        return rule >= 1 && rule <= ruleCount ? RuleSet(bits_ & ~Bit(rule)) : *this;
    }
    constexpr RuleSet Intersect(RuleSet other) const { return RuleSet(bits_ & other.bits_); }
    constexpr RuleSet Minus(RuleSet other) const { return RuleSet(bits_ & ~other.bits_); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint8_t Bits() const { return bits_; }
    // The lowest rule in the set, 0 for none.
    int First() const;
    // The rules in ascending order.
    std::vector<int> Numbers() const;

    constexpr bool operator==(const RuleSet&) const = default;

private:
    constexpr explicit RuleSet(unsigned bits) : bits_(static_cast<std::uint8_t>(bits & 0xFF)) {}
    static constexpr unsigned Bit(int rule) { return 1u << (rule - 1); }

    std::uint8_t bits_ = 0;
};

// "1,2,5,6"; "none" for an empty set.
QString RuleListText(RuleSet rules);

// A list as typed: rule numbers separated by commas or blanks ("1,2,5,6", "1 2 3"), or
// "none", "all", "default". Empty with the reason in *error when a part is not a rule
// number 1 ... 8 or a rule is named twice.
std::optional<RuleSet> ParseRuleList(QStringView text, QString* error);

// What a rule looks for, in a few words: "9 parts in a row on one side of the centre".
QString RuleTitle(int rule);

} // namespace spc
