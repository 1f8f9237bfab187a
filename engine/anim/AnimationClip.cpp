/*
 * Turns the JSON description of a clip into an AnimationClip, checking it strictly on the way.
 * FromJson reads the name and flags, then the optional transforms, properties, active and events
 * sections, using small helpers for numbers, strings, key lists and event arguments. The first
 * mistake throws an AnimationFormatError that says where it lies, so a caller gets either a
 * complete clip or none. While reading, it tracks the latest time seen, which becomes the length
 * when the description gives none.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

using Interp = KeyframeTrack::Interpolation;
using nlohmann::json;

// Being noreturn lets ParseInterpolation and ParseArg end in a call to Fail without a return
// value.
[[noreturn]] void Fail(const std::string& clip, const std::string& what) {
    throw AnimationFormatError("clip '" + clip + "': " + what);
}

Interp ParseInterpolation(const json& desc, Interp fallback, const std::string& clip) {
    // The fallback is how the setting is inherited: the clip's mode is handed to each transform
    // and property, which may override it. A value that is not a string equals none of the three
    // names and ends in Fail.
    if (!desc.is_object() || !desc.contains("interpolation")) return fallback;
    const json& v = desc["interpolation"];
    if (v == "linear") return Interp::Linear;
    if (v == "smooth") return Interp::Smooth;
    if (v == "step") return Interp::Step;
    Fail(clip, "unknown interpolation " + v.dump() + " (linear, smooth or step)");
}

float Number(const json& v, const std::string& clip, const std::string& where) {
    // Booleans become 1 or 0, so keys of an active curve can be written as [0.5, true].
    if (v.is_boolean()) return v.get<bool>() ? 1.0f : 0.0f;
    if (!v.is_number()) Fail(clip, where + ": expected a number, got " + v.dump());
    double d = v.get<double>();
    // The bound is far below the largest float, about 3.4e38, so the cast cannot overflow.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) Fail(clip, where + ": number out of range");
    return static_cast<float>(d);
}

// Keys are [time, v0, v1, ...]; dims 0 means "take the arity of the first key".
KeyframeTrack ParseKeys(const json& keys, int dims, Interp mode, const std::string& clip,
                        const std::string& where) {
    if (!keys.is_array() || keys.empty()) Fail(clip, where + ": expected a non-empty list of keys");
    if (dims == 0) {
        if (!keys[0].is_array()) Fail(clip, where + ": a key is [time, value...]");
        // The size is cast before the subtraction, so an empty key gives -1, which the next test
        // rejects, and not a huge unsigned number. A first key of [0, 1, 0.5, 0.2] gives 3.
        dims = static_cast<int>(keys[0].size()) - 1;
        if (dims < 1 || dims > KeyframeTrack::kMaxDimensions)
            Fail(clip, where + ": a key holds 1 to 4 values, got " + std::to_string(dims));
    }
    KeyframeTrack track(dims, mode);
    float last = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        std::string at = where + " key " + std::to_string(i);
        if (!k.is_array() || static_cast<int>(k.size()) != dims + 1)
            Fail(clip, at + ": expected [time, " + std::to_string(dims) + " values]");
        float t = Number(k[0], clip, at);
        if (t < 0) Fail(clip, at + ": negative time");
        // Two keys may share the same time; only a step back is refused.
        if (i > 0 && t < last) Fail(clip, at + ": keys must be in time order");
        last = t;
        float values[KeyframeTrack::kMaxDimensions];
        for (int d = 0; d < dims; ++d) values[d] = Number(k[d + 1], clip, at);
        track.AddKey(t, values);
    }
    return track;
}

Arg ParseArg(const json& v, const std::string& clip) {
    if (v.is_null()) return {};
    if (v.is_boolean()) return v.get<bool>();
    // Integers are tested first because is_number is true for them as well: 3 becomes an int, 3.5
    // a float.
    if (v.is_number_integer()) return v.get<int>();
    if (v.is_number()) return Number(v, clip, "event argument");
    if (v.is_string()) return v.get<std::string>();
    Fail(clip, "an event argument is a number, a bool or a string, got " + v.dump());
}

std::string String(const json& desc, const char* key, const std::string& clip, const std::string& where) {
    // A missing key and an empty string look alike to the caller, which rejects them where a value
    // is required and lets an empty path through.
    if (!desc.contains(key)) return {};
    if (!desc[key].is_string()) Fail(clip, where + ": '" + key + "' must be a string");
    return desc[key].get<std::string>();
}

}  // namespace

AnimationClip AnimationClip::FromJson(const json& desc) {
    if (!desc.is_object()) throw AnimationFormatError("a clip must be a JSON object");
    // Comes before all other checks because later messages quote the name. The type is tested
    // before get, which would otherwise throw the JSON library's own error.
    if (!desc.contains("name") || !desc["name"].is_string() || desc["name"].get<std::string>().empty())
        throw AnimationFormatError("a clip needs a \"name\"");
    AnimationClip clip;
    clip.name = desc["name"].get<std::string>();
    const std::string& n = clip.name;
    auto flag = [&](const char* key) {
        // An absent flag means false, but one of another type is an error, so a loop value of 1 is
        // refused.
        if (!desc.contains(key)) return false;
        if (!desc[key].is_boolean()) Fail(n, std::string("'") + key + "' must be true or false");
        return desc[key].get<bool>();
    };
    clip.loop = flag("loop");
    clip.relative = flag("relative");
    Interp mode = ParseInterpolation(desc, Interp::Smooth, n);
    // Grows to the latest key or event time over all sections.
    float end = 0;

    if (desc.contains("transforms")) {
        const json& all = desc["transforms"];
        if (!all.is_object()) Fail(n, "'transforms' maps child paths to curves");
        for (auto& [path, channels] : all.items()) {
            if (!channels.is_object()) Fail(n, "transform '" + path + "' must be an object");
            Interp m = ParseInterpolation(channels, mode, n);
            TransformCurves curves;
            curves.path = path;
            for (auto& [channel, keys] : channels.items()) {
                std::string where = "'" + path + "' " + channel;
                // The setting sits among the channels and was read above; without this skip it
                // would be refused as an unknown channel.
                if (channel == "interpolation") continue;
                if (channel == "position") curves.position = ParseKeys(keys, 3, m, n, where);
                else if (channel == "rotation") curves.rotation = ParseKeys(keys, 3, m, n, where);
                else if (channel == "scale") curves.scale = ParseKeys(keys, 3, m, n, where);
                else Fail(n, "transform '" + path + "': unknown channel '" + channel + "'");
            }
            end = std::max({end, curves.position.endTime(), curves.rotation.endTime(), curves.scale.endTime()});
            clip.transforms.push_back(std::move(curves));
        }
    }

    if (desc.contains("properties")) {
        const json& all = desc["properties"];
        if (!all.is_array()) Fail(n, "'properties' must be a list");
        for (size_t i = 0; i < all.size(); ++i) {
            const json& p = all[i];
            std::string where = "property " + std::to_string(i);
            if (!p.is_object()) Fail(n, where + " must be an object");
            PropertyCurve curve;
            curve.path = String(p, "path", n, where);
            curve.component = String(p, "component", n, where);
            curve.field = String(p, "field", n, where);
            // "Image.color" is shorthand for component + field.
            std::string property = String(p, "property", n, where);
            if (!property.empty()) {
                // Splits at the first dot: Image.color gives Image and color, while Image.color.a
                // gives the field color.a. A dot at either end would leave one half empty. The
                // result replaces any separate component and field keys.
                size_t dot = property.find('.');
                if (dot == std::string::npos || dot == 0 || dot + 1 == property.size())
                    Fail(n, where + ": 'property' is Component.field");
                curve.component = property.substr(0, dot);
                curve.field = property.substr(dot + 1);
            }
            if (curve.component.empty() || curve.field.empty())
                Fail(n, where + ": needs a component and a field");
            if (!p.contains("keys")) Fail(n, where + ": needs 'keys'");
            // The 0 takes the number of values from the first key, because the type of the target
            // field is not known here.
            curve.values = ParseKeys(p["keys"], 0, ParseInterpolation(p, mode, n), n, where);
            end = std::max(end, curve.values.endTime());
            clip.properties.push_back(std::move(curve));
        }
    }

    if (desc.contains("active")) {
        const json& all = desc["active"];
        if (!all.is_object()) Fail(n, "'active' maps child paths to keys");
        for (auto& [path, keys] : all.items()) {
            ActiveCurve curve;
            curve.path = path;
            // Step is used whatever the clip's own mode, since an active flag has nothing between
            // on and off.
            curve.values = ParseKeys(keys, 1, Interp::Step, n, "active '" + path + "'");
            end = std::max(end, curve.values.endTime());
            clip.active.push_back(std::move(curve));
        }
    }

    if (desc.contains("events")) {
        const json& all = desc["events"];
        if (!all.is_array()) Fail(n, "'events' must be a list");
        for (size_t i = 0; i < all.size(); ++i) {
            const json& e = all[i];
            std::string where = "event " + std::to_string(i);
            if (!e.is_object() || !e.contains("time")) Fail(n, where + " needs a time");
            Event ev;
            ev.time = Number(e["time"], n, where);
            if (ev.time < 0) Fail(n, where + ": negative time");
            ev.method = String(e, "method", n, where);
            if (ev.method.empty()) Fail(n, where + " needs a method");
            if (e.contains("arg")) ev.argument = ParseArg(e["arg"], n);
            end = std::max(end, ev.time);
            clip.events.push_back(std::move(ev));
        }
        // Unlike keys, events may be listed in any order. The stable sort keeps those with equal
        // times in file order, and the length check below relies on the last one being the latest.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }

    // A given length may cut curves short but not events: with length 1, a key at 1.5 passes and
    // an event at 1.5 is refused. Without a length, end covers both, and a clip with no sections
    // gets 0.
    if (desc.contains("length")) {
        clip.length = Number(desc["length"], n, "length");
        if (clip.length < 0) Fail(n, "negative length");
        if (!clip.events.empty() && clip.events.back().time > clip.length)
            Fail(n, "an event lies past the clip's length");
    } else {
        clip.length = end;
    }
    return clip;
}

}  // namespace engine
