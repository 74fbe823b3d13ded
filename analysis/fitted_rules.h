// The rules the closeness takes from the model cables (tests/cable_model.py:
// a skin-effect conductor over a lossy dielectric, its loss fitted to each
// cable's datasheet), in one place: for each, what it was fitted to, over
// what domain, how closely it met the model cables there, and the margin
// kept beyond that. The model cables of the domain are RG-58 10 to 200 ft,
// RG-213 and RG-6 foam 50 to 200 ft, LMR-400 and 450 ohm ladder line 100 to
// 200 ft, unless a rule says otherwise; on the shorter lines of the
// low-loss classes the dielectric's loss, which the rules leave out, is a
// larger share, and a rule misses by up to its kShortLowLoss.
// tests/refit_rules.py fits the rules again from the model cables, says
// which coefficient moved, and holds each rule to what it states over its
// whole domain and on the shorter lines; tests/closeness_coverage_test.py
// holds the ± built on them to what the model cables do.
#pragma once

namespace analysis::fitted {

// How far R's lowest lies below X's zero near the k-th resonance, where the
// line model cannot be worked out: share c / k^2 of X's zero, c = kConstant
// + kLossSquared (alpha l)^2 + kOverKSquared / k^2, alpha l = R / Ro there.
// Fitted over the first eight resonances; within kResidual of the model
// cables' offsets (1.8 % at most, refitted), kShortLowLoss on the shorter
// low-loss lines.
struct LowestRRule {
    static constexpr double kConstant = 0.0744;
    static constexpr double kLossSquared = 0.165;
    static constexpr double kOverKSquared = 0.0093;
    static constexpr double kResidual = 0.027;
    static constexpr double kShortLowLoss = 0.102;
};

// What the line model at one resonance falls short of the model cables'
// R offset by, made up for: alpha l (kOverK / k + kOverKSquared / k^2) of
// itself (2.2 % at the first resonance of 200 ft, 0.25 % at the eighth of
// 50 ft); what is left is under a tenth of that. The model fell short by
// up to 1.2 % before it was made up for; a real conductor's loss does not
// rise exactly as the square root of frequency (stranding, plating,
// copper-clad steel), so kOwnKept of the offset is kept as each
// resonance's own doubt.
struct LowestRShortfall {
    static constexpr double kOverK = 0.098;
    static constexpr double kOverKSquared = 0.068;
    static constexpr double kOwnKept = 0.010;
};

// How far the middle of a band of lowest R of known half-width w leans
// above R's lowest near the k-th resonance: c q f / (k^2 (1 + kQ q)),
// q = (pi w / s)^2, c = kConstant + kLoss alpha l + kLossSquared (alpha l)^2
// + kOverKSquared / k^2. Fitted over the first six resonances and bands
// from 0.02 to 1 ohm above the lowest; within kLeft, which the ± keeps
// (3.9 % at most, refitted 3.5 %), kShortLowLoss on the shorter low-loss
// lines.
struct KnownBandLean {
    static constexpr double kConstant = 0.0553;
    static constexpr double kLoss = 0.0453;
    static constexpr double kLossSquared = -0.1126;
    static constexpr double kOverKSquared = 0.0219;
    static constexpr double kQ = 0.4;
    static constexpr double kLeft = 0.04;
    static constexpr double kShortLowLoss = 0.116;
};

// A parabola's vertex through R readings leans as a band's middle of the
// readings' reach does, but only to second order: kLeft of that lean is
// kept.
struct VertexLean {
    static constexpr double kLeft = 0.2;
};

// How far the middle of the band where the display shows R's lowest, typed
// by hand, leans above that lowest: c h f / (k^2 Rmin (1 + kH h / Rmin)),
// h how far above Rmin the display's next step lies, c = kConstant +
// kLossSquared (alpha l)^2 + kOverKSquared / k^2. Fitted over the first
// six resonances and steps from 0.02 to 1 ohm; within kLeft, which the ±
// keeps (4.1 % at most, refitted 3.8 %), kShortLowLoss on the shorter
// low-loss lines.
struct HandBandLean {
    static constexpr double kConstant = 0.0575;
    static constexpr double kLossSquared = 0.1;
    static constexpr double kOverKSquared = 0.012;
    static constexpr double kH = 0.9;
    static constexpr double kLeft = 0.05;
    static constexpr double kShortLowLoss = 0.154;
};

// How far |Z|'s lowest lies below X's zero, where the line model cannot be
// worked out: the third-order theory's, kLeft of it kept as doubt.
struct ImpedanceOffset {
    static constexpr double kLeft = 0.15;
};

// What the skin-effect dispersion leaves: of the correction from group to
// phase velocity at f0, once the dielectric's share of Zo's angle is taken
// out (kAtF0); of the move it makes from f0 when carried a decade down or
// an octave up (kCarried).
struct Dispersion {
    static constexpr double kAtF0 = 0.003;
    static constexpr double kCarried = 0.02;
};

// How far the cable seen in time may place a reflection from the model's
// group delay there, weighed by the window and the loss, once the shift
// its dispersion makes is taken out (on a model of the sweep: its loss,
// the skin effect's phase): what that model leaves out grows as the
// square of the dispersion's size, excess (how far the weighed group
// delay lies beyond the delay at infinite frequency), so this share of
// excess^2 / delay. On the model cables (RG-58 50 to 200 ft, RG-213 and
// LMR-400 100 ft; 240 sweeps of 0.25 to 1 MHz steps up to 100 to 300 MHz,
// harmonic and not, shorted and open) what was left came to 0.3 to 0.8 of
// excess^2 / delay on RG-58, 22 ps on 200 ft (0.004 %; 0.15 % with the
// shift left in); 1.0 covers every sweep, 0.8 left 12 % of one cable's.
struct TimeDelay {
    static constexpr double kSecondOrder = 1.0;
};

}  // namespace analysis::fitted
