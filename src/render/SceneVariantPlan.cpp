/*
 * Decides which sets of lit lights share a variant. forShow adds up each set's time, sends short
 * sets to a long host that covers them, and narrows each host's always-lit lights to those its
 * guests have too; variantFor then looks a frame's lights up in those two lists. Pencil sets and
 * the others never share.
 */
#include "render/SceneVariantPlan.h"

#include <bitset>

namespace {

int lightCount(const LitLights& lit)
{
    return static_cast<int>(std::bitset<32>(lit.spot).count() + std::bitset<32>(lit.point).count());
}

LitLights common(const LitLights& a, const LitLights& b)
{
    return {a.spot & b.spot, a.point & b.point};
}

LitLights without(const LitLights& all, const LitLights& some)
{
    return {all.spot & ~some.spot, all.point & ~some.point};
}

} // namespace

SceneVariantPlan SceneVariantPlan::forShow(const std::vector<ShownLightSet>& shown, double minimumSeconds)
{
    // The same set may come in several entries (one per set of outputs).
    std::vector<ShownLightSet> sets;
    for (const ShownLightSet& entry : shown) {
        bool merged = false;
        for (ShownLightSet& set : sets)
            if (set.lit == entry.lit && set.pencil == entry.pencil) {
                // Short holds add up: 0.6 s and 0.5 s make 1.1 s, enough at the default minimum of
                // 1.0 for a variant of its own.
                set.seconds += entry.seconds;
                merged = true;
            }
        if (!merged)
            sets.push_back(entry);
    }

    SceneVariantPlan plan;
    for (const ShownLightSet& set : sets) {
        if (set.seconds >= minimumSeconds)
            continue;
        // Stays null when no long set covers this one. Hosts are long themselves, so sharing never
        // chains.
        const ShownLightSet* host = nullptr;
        for (const ShownLightSet& candidate : sets) {
            if (candidate.seconds < minimumSeconds || candidate.pencil != set.pencil || !candidate.lit.covers(set.lit))
                continue;
            const bool better = host == nullptr || lightCount(candidate.lit) < lightCount(host->lit) ||
                                (lightCount(candidate.lit) == lightCount(host->lit) && candidate.seconds > host->seconds);
            if (better)
                host = &candidate;
        }
        if (host != nullptr)
            plan.sharing_.push_back({set.lit, set.pencil, host->lit});
    }
    // A host's variant has always lit only what every set drawing with it
    // has lit.
    for (const Sharing& guest : plan.sharing_) {
        Host* found = nullptr;
        for (Host& host : plan.hosts_)
            if (host.lit == guest.host && host.pencil == guest.pencil)
                found = &host;
        if (found == nullptr) {
            plan.hosts_.push_back({guest.host, guest.pencil, guest.host});
            found = &plan.hosts_.back();
        }
        // Host point bits 0b111 with guests 0b011 and 0b110 narrow to 0b010; the other two lights
        // become maybeLit.
        found->alwaysLit = common(found->alwaysLit, guest.lit);
    }
    return plan;
}

SceneVariantLights SceneVariantPlan::variantFor(const LitLights& lit, bool pencil) const
{
    LitLights variantOf = lit;
    for (const Sharing& guest : sharing_)
        if (guest.lit == lit && guest.pencil == pencil)
            variantOf = guest.host;
    // The host's own set matches here too, so it draws with the same narrowed variant as its
    // guests rather than a second one.
    for (const Host& host : hosts_)
        if (host.lit == variantOf && host.pencil == pencil)
            return {host.alwaysLit, without(host.lit, host.alwaysLit)};
    return {lit, {}};
}
