// Reads back what the calendar store wrote, with libical, for tests.
#pragma once

#include <libical/ical.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmora::testing {

struct ParsedItem {
    std::string fileName;
    std::string kind;  // "VTODO" or "VEVENT"
    // Every property of the item by name, in order; a name that appears twice is a fault the
    // tests look for.
    std::vector<std::pair<std::string, std::string>> properties;
    // The decoded text of SUMMARY, DESCRIPTION, UID and URL.
    std::map<std::string, std::string> text;
    icaltimetype start = icaltime_null_time();
    icaltimetype end = icaltime_null_time();
    icaltimetype stamp = icaltime_null_time();
    // The TZID of DTSTART and DTEND; empty when none.
    std::string startZone;
    std::string endZone;
    int componentCount = 0;  // items in the file
    std::string raw;

    bool has(const std::string& name) const { return text.count(name) > 0; }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& property : properties) n += property.first == name ? 1 : 0;
        return n;
    }
};

// The TZID parameter of a property; empty when none.
inline std::string zoneOf(icalproperty* property) {
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    return tzid ? icalparameter_get_tzid(tzid) : "";
}

inline void readComponent(icalcomponent* c, ParsedItem& item) {
    item.kind = icalcomponent_kind_to_string(icalcomponent_isa(c));
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        const char* value = icalproperty_get_value_as_string(p);
        item.properties.emplace_back(icalproperty_get_property_name(p), value ? value : "");
    }
    if (auto* p = icalcomponent_get_first_property(c, ICAL_SUMMARY_PROPERTY))
        item.text["SUMMARY"] = icalproperty_get_summary(p);
    if (auto* p = icalcomponent_get_first_property(c, ICAL_DESCRIPTION_PROPERTY))
        item.text["DESCRIPTION"] = icalproperty_get_description(p);
    if (auto* p = icalcomponent_get_first_property(c, ICAL_UID_PROPERTY))
        item.text["UID"] = icalproperty_get_uid(p);
    if (auto* p = icalcomponent_get_first_property(c, ICAL_URL_PROPERTY))
        item.text["URL"] = icalproperty_get_url(p);
    if (auto* p = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)) {
        item.start = icalproperty_get_dtstart(p);
        item.startZone = zoneOf(p);
    }
    if (auto* p = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)) {
        item.end = icalproperty_get_dtend(p);
        item.endZone = zoneOf(p);
    }
    if (auto* p = icalcomponent_get_first_property(c, ICAL_DTSTAMP_PROPERTY))
        item.stamp = icalproperty_get_dtstamp(p);
}

inline ParsedItem parseItemFile(const QString& path) {
    ParsedItem item;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return item;
    item.raw = file.readAll().toStdString();
    item.fileName = QFileInfo(path).fileName().toStdString();
    icalcomponent* calendar = icalparser_parse_string(item.raw.c_str());
    if (!calendar) return item;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        ++item.componentCount;
        if (item.componentCount > 1) continue;
        readComponent(c, item);
    }
    icalcomponent_free(calendar);
    return item;
}

// One VTODO or VEVENT as text, as the calendar server hands it out.
inline ParsedItem parseComponentText(const std::string& text) {
    ParsedItem item;
    item.raw = text;
    icalcomponent* component = icalparser_parse_string(text.c_str());
    if (!component) return item;
    item.componentCount = 1;
    readComponent(component, item);
    icalcomponent_free(component);
    return item;
}

// Every item in `folder`, and the names of any other files left there (temporary files).
inline std::vector<ParsedItem> parseFolder(const QString& folder, QStringList* others = nullptr) {
    std::vector<ParsedItem> items;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (name.endsWith(QStringLiteral(".ics"))) {
            items.push_back(parseItemFile(dir.filePath(name)));
        } else if (others) {
            others->append(name);
        }
    }
    return items;
}

}  // namespace velmora::testing
