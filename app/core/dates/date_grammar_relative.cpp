// Days and moments counted from now ("in 2 hours", "in 3 days", "on the 1st") and the parts of
// a day ("morning", "tonight").
#include "app/core/dates/date_grammar.h"

#include <array>
#include <string_view>

#include "app/core/dates/date_grammar_words.h"

namespace velmora::app::dates {
namespace {

// The time a part of the day stands for when the text names no other, and when it is over.
constexpr DayPart kMorning{{9, 0, 0}, 12};
constexpr DayPart kAfternoon{{15, 0, 0}, 18};
constexpr DayPart kEvening{{19, 0, 0}, 22};
constexpr DayPart kNight{{20, 0, 0}, 24};

// "in 2 hours": the unit's seconds, or for days and weeks its days (negative).
struct Unit {
    std::string_view word;
    long seconds;
    int days;
};
constexpr std::array kUnits = {
    Unit{"minute", 60, 0}, Unit{"minutes", 60, 0}, Unit{"min", 60, 0},  Unit{"mins", 60, 0},
    Unit{"hour", 3600, 0}, Unit{"hours", 3600, 0}, Unit{"hr", 3600, 0}, Unit{"hrs", 3600, 0},
    Unit{"day", 0, 1},     Unit{"days", 0, 1},     Unit{"week", 0, 7},  Unit{"weeks", 0, 7},
};
// Counts beyond these are not plans: "in 99999 days".
constexpr long kMostLaterSeconds = 10L * 366 * 86400;
constexpr long kMostLaterDays = 10L * 366;

}  // namespace

// "on the 1st": the next such day of a month. Only with its ordinal ending, and not before a
// word that makes it something else ("on the 5th floor").
std::optional<DayPhrase> Grammar::dayOfMonth(std::size_t i) const {
    if (!word(i, "the")) return std::nullopt;
    const auto j = afterSpace(i + 1);
    if (!j) return std::nullopt;
    const auto day = dayNumber(*j);
    if (!day || day->second != *j + 2) return std::nullopt;
    const std::size_t next = day->second;
    const Token* after = at(next);
    if (after && after->kind == TokenKind::word) return std::nullopt;
    if (after && after->kind == TokenKind::space && !mayFollowBareHour(next)) return std::nullopt;
    if (!endsCleanly(next, false)) return std::nullopt;
    DayPhrase phrase;
    phrase.kind = DayPhrase::Kind::date;
    phrase.date = {0, 0, day->first};
    phrase.next = next;
    return phrase;
}

// "in 10 minutes", "in an hour", "in half an hour", "in 3 days", "in 2 weeks".
std::optional<DayPhrase> Grammar::later(std::size_t i) const {
    if (!word(i, "in")) return std::nullopt;
    const auto j = afterSpace(i + 1);
    if (!j) return std::nullopt;
    long count = 0;
    std::size_t unitAt = 0;
    bool half = false;
    if (const Token* n = number(*j, 1, 4)) {
        if (!startsCleanly(*j) || !endsCleanly(*j + 1, false)) return std::nullopt;
        count = n->value;
        const auto u = afterSpace(*j + 1);
        if (!u) return std::nullopt;
        unitAt = *u;
    } else {
        std::size_t article = *j;
        if (word(article, "half")) {
            half = true;
            const auto k = afterSpace(article + 1);
            if (!k) return std::nullopt;
            article = *k;
        }
        if (!word(article, "a") && !word(article, "an")) return std::nullopt;
        const auto u = afterSpace(article + 1);
        if (!u) return std::nullopt;
        count = 1;
        unitAt = *u;
    }
    const Token* unitWord = at(unitAt);
    if (!unitWord || unitWord->kind != TokenKind::word) return std::nullopt;
    for (const Unit& unit : kUnits) {
        if (unit.word != unitWord->text) continue;
        if (half && unit.seconds != 3600) return std::nullopt;
        DayPhrase phrase;
        phrase.next = unitAt + 1;
        if (unit.seconds > 0) {
            if (count * unit.seconds > kMostLaterSeconds) return std::nullopt;
            phrase.kind = DayPhrase::Kind::later;
            phrase.seconds = half ? unit.seconds / 2 : count * unit.seconds;
        } else {
            if (count * unit.days > kMostLaterDays) return std::nullopt;
            phrase.kind = DayPhrase::Kind::relative;
            phrase.days = static_cast<int>(count * unit.days);
        }
        return phrase;
    }
    return std::nullopt;
}

std::optional<DayPhrase> Grammar::nearDay(std::size_t i) const {
    DayPhrase phrase;
    if (word(i, "today") || word(i, "tomorrow")) {
        phrase.days = word(i, "today") ? 0 : 1;
        phrase.next = partOfDay(i + 1, phrase);
        return phrase;
    }
    if (word(i, "tonight")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.part = kNight;
        phrase.next = i + 1;
        return phrase;
    }
    return std::nullopt;
}

std::size_t Grammar::partOfDay(std::size_t i, DayPhrase& phrase) const {
    const auto j = afterSpace(i);
    if (!j) return i;
    if (word(*j, "morning")) {
        phrase.half = HalfOfDay::morning;
        phrase.part = kMorning;
    } else if (word(*j, "afternoon")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.part = kAfternoon;
    } else if (word(*j, "evening")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.part = kEvening;
    } else if (word(*j, "night")) {
        phrase.half = HalfOfDay::afternoon;
        phrase.part = kNight;
    } else {
        return i;
    }
    return *j + 1;
}

}  // namespace velmora::app::dates
