// Whether two estimates of one figure agree within what each may be off:
// apart by more than their ± taken together, one of the readings behind
// them is off, and the page says so rather than showing both side by side.

// How far a and b lie apart, as a fraction of a, and as a multiple of their
// combined ± (the two taken as independent, which overstates it where they
// share a reading, so that the page says nothing it is not sure of); null
// when they agree or a ± is not known.
export function disagreement(a, aPlusMinus, b, bPlusMinus) {
    const together = Math.hypot(aPlusMinus, bPlusMinus);
    if (![a, b, together].every(Number.isFinite) || !(together > 0)) {
        return null;
    }
    const apart = Math.abs(a - b);
    return apart > together ? {fraction: apart / Math.abs(a), times: apart / together} : null;
}

// The corrected figures the panel shows against the open/short method's
// from the sweeps, each pair given as [panel, its ±, open/short, its ±]:
// those that lie more than their ± together apart, as {figure, panel,
// openShort, apart (open/short less panel), times}. Ro corrected has no ±
// of its own and is not judged.
export function openShortDisagreements(pairs) {
    const found = [];
    for (const [figure, [panel, panelPlusMinus, openShort, openShortPlusMinus]] of
        Object.entries(pairs)) {
        const apart = disagreement(panel, panelPlusMinus, openShort, openShortPlusMinus);
        if (apart !== null) {
            found.push({figure, panel, openShort, apart: openShort - panel, times: apart.times});
        }
    }
    return found;
}
