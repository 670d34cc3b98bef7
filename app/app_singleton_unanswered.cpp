#include <algorithm>
#include <iterator>

#include "app/app_singleton.hpp"
#include "app/setting_values.hpp"
#include "app/zone_keys.hpp"
#include "platform/core/log.hpp"
#include "platform/core/main_queue.hpp"
#include "platform/core/string_table.hpp"

// The marks of backend-first edits. What a request asks the backend for is written to disk
// before it leaves and dropped once its reply is stored, so that an edit the backend may hold
// is never only in memory: when the application ends before the reply, or the disk refuses the
// stored value, the next launch stores the edit from its mark and sends the whole profile.
namespace riri {

namespace core = platform::core;
using platform::location::Coordinate;

namespace {

constexpr const char* kZoneNumber = "zone";
/// The place a removal took away: the removal is stored again only while the zone still
/// holds it, so that storing it twice never removes a second zone.
constexpr const char* kRemovedPlace = "removedPlace";

constexpr ZoneField kZoneFields[] = {ZoneField::zoneName, ZoneField::zoneLat,
                                     ZoneField::zoneLon,  ZoneField::zoneRadius,
                                     ZoneField::magnMin,  ZoneField::isCritical};

template <class T>
const T* recordField(const core::PlistDictionary& record, ZoneField field) {
    const auto found = record.find(zoneFieldName(field));
    return found == record.end() ? nullptr : found->second.get<T>();
}

std::optional<double> recordNumber(const core::PlistDictionary& record, ZoneField field) {
    const auto found = record.find(zoneFieldName(field));
    return found == record.end() ? std::nullopt : core::plistNumber(found->second);
}

}  // namespace

core::PlistValue AppSingleton::zoneEditRecord(std::int64_t zone, const AlertZoneSettings& sent) {
    core::PlistDictionary record;
    record[kZoneNumber] = zone;
    if (sent.place) {
        record[zoneFieldName(ZoneField::zoneName)] = *sent.place;
    } else if (auto removed = textSetting(*defaults, zoneKey(zone, ZoneField::zoneName))) {
        record[kRemovedPlace] = *removed;
    }
    if (sent.coordinate) {
        record[zoneFieldName(ZoneField::zoneLat)] = sent.coordinate->latitude;
        record[zoneFieldName(ZoneField::zoneLon)] = sent.coordinate->longitude;
    }
    if (sent.magnitude) {
        record[zoneFieldName(ZoneField::magnMin)] = static_cast<double>(*sent.magnitude);
    }
    if (sent.radius) {
        record[zoneFieldName(ZoneField::zoneRadius)] = *sent.radius;
    }
    if (sent.isCritical) {
        record[zoneFieldName(ZoneField::isCritical)] = *sent.isCritical;
    }
    return core::PlistValue(std::move(record));
}

void AppSingleton::storeZoneEditRecord(const core::PlistValue& value) {
    const auto* record = value.get<core::PlistDictionary>();
    if (record == nullptr) {
        return;  // an older version's mark: the keys as they are go to the backend
    }
    const auto number = record->find(kZoneNumber);
    const auto zone =
        number == record->end() ? std::nullopt : core::plistWholeNumber(number->second);
    if (!zone || *zone < kFirstZone || *zone > kLastZone) {
        return;
    }
    if (const auto* place = recordField<std::string>(*record, ZoneField::zoneName)) {
        AlertZoneSettings settings;
        settings.place = *place;
        const auto latitude = recordNumber(*record, ZoneField::zoneLat);
        const auto longitude = recordNumber(*record, ZoneField::zoneLon);
        if (latitude && longitude) {
            settings.coordinate = Coordinate{*latitude, *longitude};
        }
        if (auto magnitude = recordNumber(*record, ZoneField::magnMin)) {
            settings.magnitude = static_cast<float>(*magnitude);
        }
        if (auto radius = recordNumber(*record, ZoneField::zoneRadius)) {
            settings.radius = static_cast<std::int64_t>(*radius);
        }
        if (const auto* critical = recordField<bool>(*record, ZoneField::isCritical)) {
            settings.isCritical = *critical;
        }
        storeZone(*zone, settings);
        return;
    }
    const auto removed = record->find(kRemovedPlace);
    const auto* removedPlace =
        removed == record->end() ? nullptr : removed->second.get<std::string>();
    if (removedPlace &&
        textSetting(*defaults, zoneKey(*zone, ZoneField::zoneName)) == *removedPlace) {
        clearZone(*zone);
    }
}

bool AppSingleton::markEditSent(const std::string& mark, core::PlistValue chosen) {
    if (defaults->set(mark, std::move(chosen))) {
        return true;
    }
    // Not sent: a mark left in memory would store an edit the backend never saw once the
    // disk takes writes again.
    defaults->remove(mark);
    return false;
}

void AppSingleton::markEditAnswered(const std::string& mark, const core::PlistValue& chosen,
                                    bool accepted) {
    // A later request of the same setting may have put its own mark in place.
    const bool stored =
        defaults->object(mark) == chosen ? defaults->remove(mark) : defaults->synchronize();
    if (accepted && !stored) {
        core::logError("app state", "the backend took an edit that the disk did not; ", mark,
                       " stays for the next launch");
        showErrorToastOnMain(core::localized("settingKeptOnServerOnlyMsg"));
    }
}

ServiceError AppSingleton::editNotStoredError() {
    return core::Error{"RiridodoriSettingsStorage", 1, core::localized("settingNotStoredMsg"), {}};
}

void AppSingleton::showErrorToastOnMain(std::string message) {
    core::MainQueue::shared().async([self = shared_from_this(), message = std::move(message)] {
        self->showErrorToast(message);
    });
}

void AppSingleton::repairUnansweredEdits() {
    const char* const marks[] = {kZoneEditUnanswered, kToneEditUnanswered, kVolumeEditUnanswered,
                                 kUnregisterUnanswered};
    if (std::none_of(std::begin(marks), std::end(marks),
                     [this](const char* mark) { return defaults->contains(mark); })) {
        return;
    }
    if (auto zone = defaults->object(kZoneEditUnanswered)) {
        storeZoneEditRecord(*zone);
    }
    if (auto tone = textSetting(*defaults, kToneEditUnanswered)) {
        defaults->set("State.apns.alertTone", *tone);
    }
    if (auto volume = numberSetting(*defaults, kVolumeEditUnanswered)) {
        defaults->set("State.apns.criticalAlertVolume", *volume);
    }
    if (flagSetting(*defaults, kUnregisterUnanswered)) {
        defaults->set("Settings.apns.disabled", true);
    }
    core::logInfo("app state", "stored the edits left unanswered; the whole profile is sent again");
    // The marks go last: should this run end or the disk still refuse, the next launch repeats
    // the repair, which stores the same values again.
    defaults->set("State.failureApnsWS", true);
    for (const char* mark : marks) {
        defaults->remove(mark);
    }
}

}  // namespace riri
