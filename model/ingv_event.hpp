#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/record_text.hpp"
#include "platform/core/date.hpp"
#include "platform/core/json_value.hpp"
#include "platform/core/keyed_archive.hpp"
#include "platform/core/property_list.hpp"
#include "platform/location/coordinate.hpp"

namespace riri {

/// One seismic event as one agency reports it. Records are shared by reference between the
/// stores, lists, maps and detail screens (always held by std::shared_ptr); nobody copies them.
/// A record only comes from a factory (backend JSON, the archive, a push payload); the
/// protected constructor lets those factories and subclasses start from an empty record.
class INGVEvent {
  public:
    virtual ~INGVEvent() = default;
    INGVEvent(const INGVEvent&) = delete;
    INGVEvent& operator=(const INGVEvent&) = delete;

    // Stored fields. An optional field may be absent. Texts are RecordText / OptionalText:
    // they read like std::string / std::optional<std::string> and take one pointer each, since
    // a feed holds tens of thousands of records. The narrow fields sit together, so that the
    // record has no padding between them.
    platform::location::Coordinate coordinate;  ///< epicentre; (0, 0) for a provisional event
    RecordText eventID;
    platform::core::Date timestamp;  ///< origin time
    float magnitude = 0.0f;
    std::optional<float> ma_low;   ///< provisional events: lower bound of the magnitude range
    std::optional<float> ma_high;  ///< provisional events: upper bound of the magnitude range
    std::optional<float> merr;
    std::optional<bool> rev;  ///< false marks the event as not reviewed
    std::optional<bool> onWater;
    OptionalText tweetId;  ///< only provisional events; no detail screen then
    RecordText mt;         ///< magnitude type; "" when unknown
    RecordText distretto;  ///< place description, first part of the title
    OptionalText geocode;
    OptionalText geocode_cc;
    OptionalText state;
    OptionalText cnt;  ///< continent tag such as "|Europa"
    OptionalText link;
    std::optional<std::int64_t> pop100;
    std::optional<std::int64_t> derr;
    std::optional<std::int64_t> herr;
    std::optional<std::int64_t> phc;
    std::optional<std::int64_t> stc;
    OptionalText fe;    ///< Flinn-Engdahl region name
    RecordText agency;  ///< lower case in the backend's data ("ingv", "emsc", ...)
    std::optional<std::vector<std::string>> relatedEvents;
    std::optional<double> depth;  ///< kilometres
    OptionalText launchMap;

    /// Review mode and status ("evaluationMode", "evaluationStatus"): the known names are held
    /// as these values; a name of another spelling is kept as `other` with its text.
    enum class ReviewMode : std::uint8_t { none, manual, automatic, other };
    enum class ReviewStatus : std::uint8_t {
        none,
        preliminary,
        confirmed,
        reviewed,
        final,
        rejected,
        other
    };
    ReviewMode reviewMode() const { return reviewMode_; }
    ReviewStatus reviewStatus() const { return reviewStatus_; }
    /// "MANUAL", "AUTOMATIC", another name kept as it came, or none.
    std::optional<std::string_view> evaluationMode() const;
    /// "PRELIMINARY", "CONFIRMED", "REVIEWED", "FINAL", "REJECTED", another name, or none.
    std::optional<std::string_view> evaluationStatus() const;
    void setEvaluationMode(std::optional<std::string_view> name);
    void setEvaluationStatus(std::optional<std::string_view> name);

    /// Compact form (feed files and list searches). Provisional objects ("p_id") and events
    /// ("e_id") yield a record; a directive object ("payload") applies its directives and,
    /// like anything else, yields none.
    static std::shared_ptr<INGVEvent> fromDict(const platform::core::JsonValue& dict);

    /// What a list decoder needs of an element besides its record: whether it has the key
    /// "total", and that value's integer value when it is a number; and how many of its
    /// directives ask to track the user's location.
    struct ListCount {
        bool present = false;
        std::optional<std::int64_t> value;
        unsigned trackUserLocation = 0;
    };
    /// `fromDict` that also fills `count`, so that a list is decoded in one pass. Directives are
    /// counted in `count` instead of applied: the list decoder applies them
    /// (`applyDirectives`) once the whole list has proved well-formed.
    static std::shared_ptr<INGVEvent> fromDict(const platform::core::JsonValue& dict,
                                               ListCount& count);
    /// Applies the directives that `fromDict(dict, count)` counted.
    static void applyDirectives(const ListCount& count);

    /// Nested form (the objects under "result" of the API's envelope); none when a required
    /// key is missing or mistyped or "ot" is not a date.
    ///
    /// "location"."onWater" takes a JSON boolean, and the integers 0 and 1 as well; any other
    /// value leaves the flag absent.
    static std::shared_ptr<INGVEvent> fromJson(const platform::core::JsonValue& json);

    /// Origin time of the nested form: "yyyy-MM-dd'T'HH:mm:ss.SSSZ", then
    /// "yyyy-MM-dd'T'HH:mm:SSSZ", then the part before the first "T" as "yyyy-MM-dd"
    /// (midnight in the device's time zone). The whole text must match a pattern. The patterns
    /// are machine formats: they are read with the POSIX locale and the Gregorian calendar
    /// whatever the device's locale and calendar are, so a device set to another calendar
    /// still reads the year of the Gregorian calendar.
    static std::optional<platform::core::Date> parseDate(std::string_view text);

    /// Parts of a review code (the code split at every ","): mode from the first part
    /// ("0" MANUAL, "1" AUTOMATIC), status from the second ("0" PRELIMINARY ... "4" REJECTED).
    static std::optional<std::string> evaluationModeName(
        const std::vector<std::string_view>& parts);
    static std::optional<std::string> evaluationStatusName(
        const std::vector<std::string_view>& parts);
    /// Reviewed flag of a whole review code such as "0,2"; none for an unknown code.
    static std::optional<bool> reviewedFlag(std::string_view forCode);

    /// Receives the "TrackUserLocation" flag that directive objects of the compact form set.
    /// The application state installs it at start; without a hook directives change nothing.
    /// May be called from any thread; the hook runs on the decoding thread.
    static void setTrackUserLocationHook(std::function<void(bool)> hook);

    // Archive form (ingv_event_archive.cpp).

    /// Class name that archives of this record carry.
    static constexpr const char* archiveClassName = "INGVEvent";
    /// Writes the record's keys. Absent optional texts are written as null (the review texts
    /// and "fe" are left out instead); absent numbers and flags are left out.
    virtual void encodeWithCoder(platform::core::KeyedArchiver& coder) const;
    /// A record from an archive's keys; none when "eventID", "agency" or "distretto" is not a
    /// text or "ot" not a date. A number or flag that is missing (or of another kind) stays
    /// absent, so a record written by encodeWithCoder comes back field for field (the
    /// provisional-only fields ma_low, ma_high and tweetId are not archived).
    static std::shared_ptr<INGVEvent> fromCoder(const platform::core::KeyedUnarchiver& coder);
    /// The archive's bytes / a record from bytes (none when they are not an archive of this
    /// class).
    platform::core::PlistData archivedData() const;
    static std::shared_ptr<INGVEvent> fromArchivedData(const platform::core::PlistData& bytes);

    /// The event of a push notification's payload (ingv_event_payload.cpp): "e_id", "agency",
    /// "p" (texts), "lat", "lon", "ma", "ot_epoch" (JSON numbers) are required, the others
    /// optional; `mt` is "" and `depth` 0 when absent. None when a required key is missing or
    /// of another JSON type; an optional key of another type stays absent.
    static std::shared_ptr<INGVEvent> fromNotificationPayload(
        const platform::core::JsonValue& payload);

    // Display texts (ingv_event_texts.cpp).

    /// "5.0 - Central Italy": the magnitude with one decimal and the place.
    std::string title() const;
    /// Date and age, then the depth in the application's units when known and not 0, such as
    /// "5 Mar 2024, 15:07 (2 hrs ago) 10.0km"; made anew on every read.
    std::string subtitle() const;
    /// The application's unit choice (true for kilometres); see riri::usesMetric().
    bool usesMetric() const;
    /// Whether a map should show the event with a wide span: any agency but "ingv" and
    /// "emsc", or a place in open sea by the words of its title or subtitle.
    virtual bool needsWideRegion() const;

  protected:
    /// Every optional field absent, texts empty, coordinate (0, 0), time 0.
    INGVEvent() = default;

    /// A new, empty record for the factories of this class.
    static std::shared_ptr<INGVEvent> makeEmpty();

    /// Sets the review mode and status and `rev` from a review code, also to absent.
    void applyReviewCode(std::string_view code);

  private:
    friend class INGVEventList;
    class Maker;
    /// The compact form's decoder behind both `fromDict`s and `INGVEventList`: the record
    /// comes from `maker` once the required keys have proved present.
    static INGVEvent* decodeCompact(const platform::core::JsonValue& dict, ListCount& count,
                                    Maker& maker);
    /// The nested form's decoder behind `fromJson` and `INGVEventList::addNested`.
    static INGVEvent* decodeNested(const platform::core::JsonValue& json, Maker& maker);

    /// Whether the record holds memory of its own on the heap (owned texts, related
    /// identifiers), which only its destructor frees.
    bool holdsHeapMemory() const;

    ReviewMode reviewMode_ = ReviewMode::none;
    ReviewStatus reviewStatus_ = ReviewStatus::none;
    OptionalText otherReviewMode_;    ///< the name when reviewMode_ is `other`
    OptionalText otherReviewStatus_;  ///< the name when reviewStatus_ is `other`
};

/// The records of one compact list reply, made together: the records in one block of memory
/// (a few for a list read in parts) and their texts in one arena, both shared by every record
/// of the list (each record keeps the whole list's memory alive). A feed of thousands of events
/// thus costs a few allocations instead of three per event.
class INGVEventList {
  public:
    /// `elements`: the list's length, an upper bound of its records.
    explicit INGVEventList(std::size_t elements);
    ~INGVEventList();
    INGVEventList(const INGVEventList&) = delete;
    INGVEventList& operator=(const INGVEventList&) = delete;

    /// Makes room for `elements` more records (a list read in parts learns its length part by
    /// part): records beyond the first block's go to a further block, made for `expected`
    /// records when that is more.
    void ensureRoom(std::size_t elements, std::size_t expected);
    /// Decodes one element as `INGVEvent::fromDict(dict, count)` does; its record, if it
    /// yields one, joins the list; at most as many as there is room for.
    void add(const platform::core::JsonValue& dict, INGVEvent::ListCount& count);
    /// The same for an element of the nested form, as `INGVEvent::fromJson` decodes it.
    void addNested(const platform::core::JsonValue& json);
    /// The records made so far, in order; the list is empty afterwards.
    std::vector<std::shared_ptr<const INGVEvent>> take();

  private:
    friend class INGVEvent;
    class Block;
    /// Adds a record made in the block, if any, to the list.
    void keep(INGVEvent* record);
    std::shared_ptr<Block> block_;
    std::vector<std::shared_ptr<const INGVEvent>> records_;
};

}  // namespace riri
