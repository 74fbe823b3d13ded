// The sweep part's plots, in SVG: traces against frequency with their
// scales, marks at chosen frequencies, bands left out, and a cursor that a
// tap, a drag or the arrow keys move, reading out the values under it.
// Drawn at the plot's own size in pixels, so that the labels keep their
// shape on any screen; drawn again when that size changes.
//
// The page says what to draw; nothing here knows what a sweep is.

const SVG = 'http://www.w3.org/2000/svg';
const LEFT = 56;    // room for the left scale's labels
const RIGHT = 44;   // and the right one's, when there is one
const TOP = 8;
const BOTTOM = 22;  // the frequency labels

// Steps of 1, 2 or 5 times a power of ten, the nearest to count of them
// over the range low to high: the ticks of a scale.
export function niceTicks(low, high, count) {
    if (!(high > low)) {
        return [low];
    }
    const rough = (high - low) / count;
    const power = 10 ** Math.floor(Math.log10(rough));
    const step = power * [1, 2, 5, 10].reduce((best, m) =>
        (Math.abs(Math.log(m * power / rough)) < Math.abs(Math.log(best * power / rough)) ?
            m : best));
    const ticks = [];
    for (let k = Math.ceil(low / step - 1e-9); k * step <= high + step * 1e-9; k++) {
        ticks.push(k * step);
    }
    return ticks;
}

// Which points of a trace to draw, given each one's place across in
// pixels and its value (null or not finite: a break in the trace): all of
// them when there are few; else, of each pixel's run of points, the first,
// the lowest, the highest and the last, so that a sweep of 100,000 points
// draws as fast as a short one and loses no peak. Breaks are kept.
export function drawnPoints(across, values) {
    const all = values.map((v, i) => i);
    if (values.length <= 2000) {
        return all;
    }
    const kept = [];
    let run = [];
    const finish = () => {
        if (run.length > 0) {
            let low = run[0];
            let high = run[0];
            for (const i of run) {
                low = values[i] < values[low] ? i : low;
                high = values[i] > values[high] ? i : high;
            }
            kept.push(...[...new Set([run[0], low, high, run[run.length - 1]])].sort((a, b) => a - b));
        }
        run = [];
    };
    all.forEach((i) => {
        const v = values[i];
        if (v === null || !Number.isFinite(v)) {
            finish();
            kept.push(i);
        } else {
            if (run.length > 0 && Math.floor(across[i]) !== Math.floor(across[run[0]])) {
                finish();
            }
            run.push(i);
        }
    });
    finish();
    return kept;
}

// A tick's label: as many decimals as its step needs.
export function tickLabel(value, step) {
    const decimals = Math.max(0, Math.min(6, -Math.floor(Math.log10(step) + 1e-9)));
    return value.toFixed(decimals).replace('-', '−');
}

// The powers of ten (and 2 and 5 between them, when few) from low to high,
// both above zero: a log scale's ticks.
function logTicks(low, high) {
    const ticks = [];
    const few = Math.log10(high / low) < 2.5;
    for (let power = Math.floor(Math.log10(low)); power <= Math.ceil(Math.log10(high)); power++) {
        for (const m of few ? [1, 2, 5] : [1]) {
            const tick = m * 10 ** power;
            if (tick >= low && tick <= high) {
                ticks.push(tick);
            }
        }
    }
    return ticks;
}

// A scale from values to heights: {place(value), ticks, label(tick)}; log
// scales take only values above zero.
function scaleOf({low, high, log}, top, bottom) {
    if (log) {
        const a = Math.log10(low);
        const b = Math.log10(high);
        return {place: (v) => bottom - ((Math.log10(Math.max(v, low)) - a) / (b - a || 1)) *
            (bottom - top), ticks: logTicks(low, high),
        label: (t) => (t >= 1 ? String(t) : tickLabel(t, t))};
    }
    const ticks = niceTicks(low, high, 4);
    const step = ticks.length > 1 ? ticks[1] - ticks[0] : Math.abs(high - low) || 1;
    return {place: (v) => bottom - ((Math.min(high, Math.max(low, v)) - low) /
        (high - low || 1)) * (bottom - top), ticks, label: (t) => tickLabel(t, step)};
}

// One plot on its svg element. plot.draw(drawing) draws:
//   drawing.x: frequencies (MHz, or drawing.xUnit), rising; drawing.scales:
//   {left, right?}, each
//   {low, high, log, unit}; drawing.traces: [{name, className, axis, values}],
//   values beside x, null where left out; drawing.marks: [{x, className}];
//   drawing.bands: [[fromMhz, toMhz]] drawn shaded (left out of the figures);
//   drawing.readout(i): the words for the point under the cursor.
// The words go to the readout element, which the page labels.
export function newPlot(svg, readoutElement) {
    let drawing = null;
    let cursor = -1;  // the point under the cursor, or none
    const element = (name, attributes, text) => {
        const made = document.createElementNS(SVG, name);
        for (const [key, value] of Object.entries(attributes)) {
            made.setAttribute(key, value);
        }
        if (text !== undefined) {
            made.textContent = text;
        }
        svg.append(made);
        return made;
    };

    function draw() {
        svg.replaceChildren();
        svg.toggleAttribute('hidden', drawing === null);
        if (drawing === null || drawing.x.length < 2) {
            readoutElement.textContent = '';
            return;
        }
        const width = Math.max(200, Math.round(svg.clientWidth || 600));
        const height = Math.max(120, Math.round(svg.clientHeight || 240));
        svg.setAttribute('viewBox', '0 0 ' + width + ' ' + height);
        const right = drawing.scales.right ? width - RIGHT : width - 8;
        const low = drawing.x[0];
        const high = drawing.x[drawing.x.length - 1];
        const across = (mhz) => LEFT + ((mhz - low) / (high - low)) * (right - LEFT);
        const scales = {left: scaleOf(drawing.scales.left, TOP, height - BOTTOM)};
        if (drawing.scales.right) {
            scales.right = scaleOf(drawing.scales.right, TOP, height - BOTTOM);
        }
        for (const [from, to] of drawing.bands || []) {
            element('rect', {x: across(from), y: TOP, width: Math.max(1, across(to) - across(from)),
                height: height - BOTTOM - TOP, class: 'left-out'});
        }
        // The scales: frequency below, ohms (or what the trace is) at the side.
        const frequencies = niceTicks(low, high, Math.max(2, Math.floor((right - LEFT) / 90)));
        const fStep = frequencies.length > 1 ? frequencies[1] - frequencies[0] : 1;
        for (const f of frequencies) {
            element('line', {x1: across(f), y1: TOP, x2: across(f), y2: height - BOTTOM,
                class: 'grid'});
            // Labels at the ends stand inside the plot, whole, on a phone too.
            const at = across(f);
            const anchor = at < LEFT + 24 ? 'start' : at > right - 24 ? 'end' : 'middle';
            element('text', {x: at, y: height - 6, class: 'tick', 'text-anchor': anchor},
                tickLabel(f, fStep));
        }
        // The units where no tick is labelled: below the left scale, and
        // at the top of each side scale.
        element('text', {x: LEFT - 4, y: height - 6, class: 'tick unit', 'text-anchor': 'end'},
            drawing.xUnit || 'MHz');
        for (const [side, scale] of Object.entries(scales)) {
            const at = side === 'left' ? LEFT - 4 : right + 4;
            for (const tick of scale.ticks) {
                if (side === 'left') {
                    element('line', {x1: LEFT, y1: scale.place(tick), x2: right,
                        y2: scale.place(tick), class: tick === 0 ? 'axis' : 'grid'});
                }
                if (scale.place(tick) > TOP + 18) {
                    element('text', {x: at, y: scale.place(tick) + 4, class: 'tick',
                        'text-anchor': side === 'left' ? 'end' : 'start'}, scale.label(tick));
                }
            }
            element('text', {x: at, y: TOP + 10, class: 'tick unit',
                'text-anchor': side === 'left' ? 'end' : 'start'}, drawing.scales[side].unit);
        }
        element('rect', {x: LEFT, y: TOP, width: right - LEFT, height: height - BOTTOM - TOP,
            class: 'frame'});
        // The traces, broken where a value is left out.
        for (const trace of drawing.traces) {
            const scale = scales[trace.axis || 'left'];
            let run = [];
            const finish = () => {
                if (run.length > 1) {
                    element('polyline', {class: trace.className, points: run.join(' ')});
                }
                run = [];
            };
            const log = drawing.scales[trace.axis || 'left'].log;
            const values = trace.values.map((v) => (log && !(v > 0) ? null : v));
            const places = drawing.x.map(across);
            for (const i of drawnPoints(places, values)) {
                const v = values[i];
                if (v === null || !Number.isFinite(v)) {
                    finish();
                } else {
                    run.push(places[i].toFixed(1) + ',' + scale.place(v).toFixed(1));
                }
            }
            finish();
        }
        for (const mark of drawing.marks || []) {
            if (mark.x >= low && mark.x <= high) {
                element('line', {x1: across(mark.x), y1: TOP, x2: across(mark.x),
                    y2: height - BOTTOM, class: mark.className});
            }
        }
        if (cursor >= 0 && cursor < drawing.x.length) {
            element('line', {x1: across(drawing.x[cursor]), y1: TOP, x2: across(drawing.x[cursor]),
                y2: height - BOTTOM, class: 'cursor'});
            readoutElement.textContent = drawing.readout(cursor);
        } else {
            readoutElement.textContent = '';
        }
        svg.plotFrame = {left: LEFT, right, low, high};
    }

    // The point nearest where the pointer is.
    function pointAt(event) {
        const frame = svg.plotFrame;
        const box = svg.getBoundingClientRect();
        if (!frame || drawing === null || box.width === 0) {
            return -1;
        }
        const inside = ((event.clientX - box.left) / box.width) * Number(svg.viewBox.baseVal.width);
        const mhz = frame.low + ((inside - frame.left) / (frame.right - frame.left)) *
            (frame.high - frame.low);
        // The frequencies rise: the nearest by halving.
        let lo = 0;
        let hi = drawing.x.length - 1;
        while (hi - lo > 1) {
            const middle = (lo + hi) >> 1;
            if (drawing.x[middle] < mhz) {
                lo = middle;
            } else {
                hi = middle;
            }
        }
        return Math.abs(drawing.x[hi] - mhz) < Math.abs(drawing.x[lo] - mhz) ? hi : lo;
    }
    const follow = (event) => {
        if (event.type === 'pointermove' && event.buttons === 0 && event.pointerType !== 'mouse') {
            return;
        }
        const at = pointAt(event);
        if (at >= 0 && at !== cursor) {
            cursor = at;
            draw();
        }
    };
    svg.addEventListener('pointerdown', follow);
    svg.addEventListener('pointermove', follow);
    svg.addEventListener('keydown', (event) => {
        if (drawing === null || (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight')) {
            return;
        }
        event.preventDefault();
        const step = event.shiftKey ? 10 : 1;
        cursor = Math.max(0, Math.min(drawing.x.length - 1, (cursor < 0 ? 0 : cursor) +
            (event.key === 'ArrowRight' ? step : -step)));
        draw();
    });
    if (typeof ResizeObserver === 'function') {
        let drawnWidth = 0;
        new ResizeObserver(() => {
            if (drawing !== null && Math.round(svg.clientWidth) !== drawnWidth) {
                drawnWidth = Math.round(svg.clientWidth);
                draw();
            }
        }).observe(svg);
    }

    return {
        // Draws drawing (null: nothing); the cursor stays on its point when the
        // frequencies stay the same.
        draw(next) {
            if (next === null || drawing === null || next.x.length !== drawing.x.length ||
                next.x[0] !== drawing.x[0]) {
                cursor = -1;
            }
            drawing = next;
            draw();
        },
    };
}
