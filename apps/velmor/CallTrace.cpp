/*
 * Writes a text line per observed service call: the registers going in, those that changed, the
 * status, any sounds and the state variables that differ from the call before. Open must succeed
 * first, as it sets the service pointer and the state snapshot that Record relies on. Record then
 * runs from the service's observer and renews the snapshot after comparing.
 */
#include "CallTrace.h"

#include <cstdio>

#include "StateView.h"
#include "core/Catalogue.h"

namespace velmor {

namespace {

struct RegField {
    const char* name;
    std::uint16_t Registers::*member;
};

constexpr RegField Fields[] = {
    {"AX", &Registers::ax}, {"BX", &Registers::bx}, {"CX", &Registers::cx},
    {"DX", &Registers::dx}, {"SI", &Registers::si}, {"DI", &Registers::di},
    {"BP", &Registers::bp}, {"DS", &Registers::ds}, {"ES", &Registers::es},
};

}  // namespace

bool CallTrace::Open(const std::string& path, Service& service) {
    file_.open(path, std::ios::out | std::ios::trunc);
    // On failure the service is left without an observer.
    if (!file_) return false;
    service_ = &service;
    lastState_ = std::make_unique<ServiceState>(service.State());
    sounds_.Watch(service.machine().pit());
    // The callback holds this object's address, so the trace must stay in place for as long as the
    // service may call it.
    service.SetCallObserver([this](const Registers& in, const Registers& out) { Record(in, out); });
    return true;
}

void CallTrace::Note(const std::string& text) {
    if (!file_.is_open()) return;
    file_ << "# " << text << '\n';
    file_.flush();
}

std::string CallTrace::FormatCall(const Registers& in, const Registers& out, std::uint8_t status) {
    char text[64];
    const CatalogueEntry* entry = FindFunction(in.AH());
    // snprintf cuts the text to the buffer, so an overlong name is shortened and does not
    // overflow.
    std::snprintf(text, sizeof text, "%02X %-24s", in.AH(), entry ? entry->name : "?");
    std::string line = text;
    for (const RegField& f : Fields) {
        std::snprintf(text, sizeof text, " %s=%04X", f.name, in.*f.member);
        line += text;
    }
    line += " ->";
    for (const RegField& f : Fields) {
        // Unchanged registers are left out, so a call that alters none shows just the status after
        // the arrow.
        if (out.*f.member == in.*f.member) continue;
        std::snprintf(text, sizeof text, " %s=%04X", f.name, out.*f.member);
        line += text;
    }
    std::snprintf(text, sizeof text, " status=%02X", status);
    return line + text;
}

void CallTrace::Record(const Registers& in, const Registers& out) {
    const ServiceState& state = service_->State();
    std::string line = FormatCall(in, out, state.statusCode);
    if (SoundsHeard heard = sounds_.Take(); heard.count != 0)
        line += " sound=" + ShowSounds(heard.count, heard.sounds);
    std::string changes;
    // The comparison has to precede the copy into lastState_ below, or no change would be found.
    for (const StateVariable* v : ChangedVariables(*lastState_, state)) {
        if (v->name == "statusCode") continue;  // shown as status= already
        changes += ' ';
        changes += v->name;
        changes += ' ';
        changes += ReadState(*v, *lastState_).text;
        changes += "->";
        changes += ReadState(*v, state).text;
    }
    if (!changes.empty()) line += " |" + changes;
    *lastState_ = state;
    file_ << line << '\n';
}

}  // namespace velmor
