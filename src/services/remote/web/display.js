// The web display: one controller's timer, counted on this browser's clock from the record the
// controller sends, kept in step with the controller's clock. The pure functions come first so
// that a test page can load this file without opening a connection; the page itself starts
// only where its body says which page it is (data-page).
(function (global) {
    "use strict";

    // ---- Time, phase and the ring -------------------------------------------------------

    function pad2(n) {
        return n < 10 ? "0" + n : String(n);
    }

    // "[-][H:]MM:SS" of a time left in milliseconds: whole seconds toward zero, hours only when
    // there is at least one, and a "-" as soon as the time left is below zero (to the
    // microsecond, as the desktop face reads its clock).
    function formatTime(ms) {
        var micros = Math.trunc(ms * 1000);
        var seconds = Math.trunc(micros / 1e6);
        var h = Math.trunc(seconds / 3600);
        var m = Math.trunc(seconds / 60) - 60 * h;
        var s = seconds - 3600 * h - 60 * m;
        var text = micros < 0 ? "-" : "";
        if (h !== 0)
            text += Math.abs(h) + ":";
        return text + pad2(Math.abs(m)) + ":" + pad2(Math.abs(s));
    }

    function isNumber(v) {
        return typeof v === "number" && isFinite(v);
    }

    function whole(v) {
        return Math.trunc(v);
    }

    // Time left (ms) of a timer record at `now` on the controller's clock. A paused timer keeps
    // its start and gets a stop instant, so the time it ran is stopped − started.
    function timeLeft(timer, now) {
        var base = isNumber(timer.remaining_duration) ? timer.remaining_duration : timer.duration;
        if (!isNumber(timer.started_at))
            return base;
        var end = isNumber(timer.stopped_at) ? timer.stopped_at : now;
        return base - (end - timer.started_at);
    }

    function isRunning(timer) {
        return !!timer && isNumber(timer.started_at) && !isNumber(timer.stopped_at);
    }

    // Started and paused since. A timer never started is idle, whatever its stopped_at.
    function isPaused(timer) {
        return !!timer && isNumber(timer.started_at) && isNumber(timer.stopped_at);
    }

    // The look of a timer with `left` ms to go, on whole milliseconds: overtime below one,
    // final from the final threshold on, warning from the warning threshold on (a fifth of the
    // full duration without one).
    function phaseOf(left, duration, warningThreshold, finalThreshold) {
        var l = whole(left);
        if (l < 1)
            return "overtime";
        if (isNumber(finalThreshold) && l <= whole(finalThreshold))
            return "final";
        if (isNumber(warningThreshold))
            return l > whole(warningThreshold) ? "standard" : "warning";
        return l > whole(duration) * 0.2 ? "standard" : "warning";
    }

    // Time left over duration, both whole milliseconds: 1 at the start, 0 at the end, negative
    // in overtime, held to one turn either way. A zero duration shows a whole ring in the
    // direction of the time left's sign.
    function ringFraction(left, duration) {
        var l = whole(left);
        var d = whole(duration);
        if (d === 0)
            return l === 0 ? 0 : (l > 0 ? 1 : -1);
        return Math.max(-1, Math.min(1, l / d));
    }

    // Milliseconds from a reading with `left` to go until the digits read differently.
    function untilTextChanges(left) {
        var micros = Math.trunc(left * 1000);
        var shown = Math.trunc(left / 1000);
        if (micros > 0)
            return left - shown * 1000 + 0.001;
        if (micros === 0)
            return left + 0.001;  // the "-" comes first
        return left - (shown - 1) * 1000;
    }

    // Milliseconds until the digits or the phase of a running timer change, whichever is
    // first. A phase starts where the whole milliseconds left reach its threshold.
    function untilNextChange(left, duration, warningThreshold, finalThreshold) {
        var next = untilTextChanges(left);
        var points = [0];
        points.push(isNumber(warningThreshold) ? whole(warningThreshold) : Math.floor(whole(duration) * 0.2));
        if (isNumber(finalThreshold))
            points.push(whole(finalThreshold));
        for (var i = 0; i < points.length; i++) {
            var reached = points[i] + 1;  // whole ms ≤ point once under point + 1 is left
            if (left >= reached)
                next = Math.min(next, left - reached + 0.001);
        }
        return next;
    }

    // What the digits read: the time left, or for a count-up timer the time since its start
    // (its duration less the time left, never below none).
    function shownTime(timer, left, kind) {
        if (kind === "count_up")
            return formatTime(Math.max(0, timer.duration - left));
        return formatTime(left);
    }

    // A count-up timer without a limit is never late.
    function lookOf(phase, kind, countUpLimit) {
        return kind === "count_up" && countUpLimit !== true ? "standard" : phase;
    }

    // ---- Layouts and phase words ------------------------------------------------------------

    var LAYOUTS = ["ring", "digits", "clock", "agenda", "minimal"];

    // The layout a page shows: ?layout= when it names one, else the controller's default when
    // it names one, else the ring.
    function layoutOf(search, controllerDefault) {
        var asked = new URLSearchParams(search || "").get("layout");
        if (LAYOUTS.indexOf(asked) >= 0)
            return asked;
        if (LAYOUTS.indexOf(controllerDefault) >= 0)
            return controllerDefault;
        return "ring";
    }

    // Layouts without a ring say the phase in a word as well, so colour is never the only sign.
    function phaseWordsByDefault(layout) {
        return layout === "digits" || layout === "minimal";
    }

    // ?phase_words=on|off, else the layout's default.
    function showsPhaseWords(search, layout) {
        var asked = new URLSearchParams(search || "").get("phase_words");
        if (asked === "on" || asked === "off")
            return asked === "on";
        return phaseWordsByDefault(layout);
    }

    // What the display tells apart beyond colour: paused above the look.
    function displayPhase(look, paused) {
        return paused ? "paused" : look;
    }

    var PHASE_WORDS = { standard: "On time", warning: "Wrap up", final: "Final", overtime: "Overtime", paused: "Paused" };

    function phaseWord(phase) {
        return PHASE_WORDS[phase] || "";
    }

    // ---- Clock -----------------------------------------------------------------------------

    // Adds an answer to a clock ask ({sent, received} on this browser's clock, serverTime on
    // the controller's) to the recent ones, the oldest dropped beyond `keep`. An answer that
    // came back before it was sent (the local clock stepped) says nothing and is left out.
    function addClockSample(samples, sample, keep) {
        if (!isNumber(sample.sent) || !isNumber(sample.received) || !isNumber(sample.serverTime) ||
            sample.received < sample.sent)
            return samples;
        var next = samples.concat([sample]);
        return next.length > keep ? next.slice(next.length - keep) : next;
    }

    // The controller's clock minus this one's, from the answer with the shortest round trip
    // (the least room for a one-sided delay), taking the answer as made halfway through it.
    // Null without answers.
    function clockOffset(samples) {
        var best = null;
        for (var i = 0; i < samples.length; i++) {
            var s = samples[i];
            if (best === null || s.received - s.sent < best.received - best.sent)
                best = s;
        }
        return best === null ? null : best.serverTime - (best.sent + best.received) / 2;
    }

    // ---- Connection ------------------------------------------------------------------------

    // The controller id: the last segment of the page's path.
    function controllerIdFromPath(pathname) {
        var parts = String(pathname).split("/").filter(function (p) { return p.length > 0; });
        if (parts.length === 0)
            return "";
        var last = parts[parts.length - 1];
        try {
            return decodeURIComponent(last);
        } catch (e) {
            return last;
        }
    }

    function socketUrl(loc) {
        var scheme = loc.protocol === "https:" ? "wss:" : "ws:";
        return scheme + "//" + loc.host + "/api/v1/controllers/" +
            encodeURIComponent(controllerIdFromPath(loc.pathname)) + "/live";
    }

    // Wait before the next attempt after `failures` failed ones in a row: 0.5 s doubling to 5 s.
    function reconnectDelay(failures) {
        return Math.min(5000, 500 * Math.pow(2, Math.max(0, failures)));
    }

    // Close codes by which the server says it has no such controller.
    var UNKNOWN_CONTROLLER_CODES = [1008, 4404];
    var UNKNOWN_RETRY_MS = 15000;

    // ---- The display page ------------------------------------------------------------------

    var CLOCK_ASKS_ON_CONNECT = 3;
    var CLOCK_ASK_INTERVAL_MS = 30000;
    var CLOCK_SAMPLES_KEPT = 6;

    function startDisplay(doc, win) {
        var body = doc.body;
        var el = {
            face: doc.getElementById("face"),
            title: doc.getElementById("title"),
            timerBox: doc.getElementById("timer-box"),
            ring: doc.getElementById("ring"),
            ringTurn: doc.getElementById("ring-turn"),
            ringArc: doc.getElementById("ring-arc"),
            time: doc.getElementById("time"),
            phaseWord: doc.getElementById("phase-word"),
            clock: doc.getElementById("clock"),
            bar: doc.getElementById("bar-fill"),
            paused: doc.getElementById("paused"),
            next: doc.getElementById("next"),
            message: doc.getElementById("message"),
            notice: doc.getElementById("notice"),
            reconnecting: doc.getElementById("reconnecting"),
            fullscreen: doc.getElementById("fullscreen")
        };

        var timer = null;
        var cues = {};
        var haveState = false;
        var seenFlashCount = null;
        var connected = false;
        var failures = 0;
        var unknownController = false;
        var socket = null;
        var samples = [];
        // Before any clock answer, the state's own server_time gives a rough offset.
        var offset = 0;
        var roughOffset = true;
        var refreshTimer = null;
        var clockTimer = null;
        var reconnectTimer = null;
        var clockAsksLeft = 0;
        var flashTimers = [];

        // What the DOM shows, so a refresh touches only what changed.
        var shown = { text: null, textShape: null, fraction: null, phase: null, paused: null, title: null,
                      next: null, message: null, messageFlash: null, notice: null, face: null, layout: null,
                      word: null, clock: null };
        var clockTick = null;
        var ring = { side: 0, circumference: 0 };
        var reducedMotion = win.matchMedia && win.matchMedia("(prefers-reduced-motion: reduce)");

        applyTheme(doc, win);

        function serverNow() {
            return Date.now() + offset;
        }

        function setText(node, text, key) {
            if (shown[key] === text)
                return false;
            shown[key] = text;
            node.textContent = text;
            node.hidden = text.length === 0;
            return true;
        }

        function refresh() {
            if (refreshTimer !== null) {
                win.clearTimeout(refreshTimer);
                refreshTimer = null;
            }
            // The timer of a deleted schedule is not shown as if it still counted.
            var deleted = cues.schedule_deleted === true;
            var faceShown = haveState && timer !== null && !unknownController && !deleted;
            var notice = unknownController ? "No controller with this id here."
                : (deleted ? "This schedule was deleted." : (faceShown ? "" : "Waiting for the controller…"));
            if (shown.notice !== notice) {
                shown.notice = notice;
                el.notice.textContent = notice;
                el.notice.hidden = notice.length === 0;
            }
            var layoutChanged = false;
            if (shown.face !== faceShown) {
                shown.face = faceShown;
                el.face.hidden = !faceShown;
                layoutChanged = true;
            }
            body.dataset.blackout = cues.blackout === true ? "true" : "false";
            body.dataset.connected = connected ? "true" : "false";
            el.reconnecting.hidden = connected || unknownController || failures === 0;

            if (!faceShown) {
                body.dataset.phase = "none";
                shown.phase = "none";
                showPaused(false);
                return;
            }

            var layout = layoutOf(win.location.search, cues.display_layout);
            if (shown.layout !== layout) {
                shown.layout = layout;
                body.dataset.layout = layout;
                layoutChanged = true;
                showClock(layout === "clock" || layout === "agenda");
            }
            var title = typeof cues.title === "string" ? cues.title : "";
            var nextTitle = typeof cues.next_title === "string" ? cues.next_title : "";
            var messageShown = cues.message_shown === true && typeof cues.message === "string" &&
                cues.message.length > 0;
            layoutChanged = setText(el.title, title, "title") || layoutChanged;
            layoutChanged = setText(el.next, nextTitle.length > 0 ? "Next: " + nextTitle : "", "next") || layoutChanged;
            var messageChanged = setText(el.message, messageShown ? cues.message : "", "message");
            layoutChanged = messageChanged || layoutChanged;
            if (layoutChanged) {
                el.face.classList.toggle("with-title", title.length > 0);
                el.face.classList.toggle("with-below", nextTitle.length > 0 || messageShown);
            }
            var pulse = messageShown && cues.message_flash === true;
            if (shown.messageFlash !== pulse) {
                shown.messageFlash = pulse;
                el.message.classList.toggle("pulsing", pulse);
            }

            // One reading of the clock for the digits, the ring and the phase, so they agree.
            var now = serverNow();
            var left = timeLeft(timer, now);
            var warning = cues.warning_threshold;
            var fin = cues.final_threshold;
            var phase = lookOf(phaseOf(left, timer.duration, warning, fin), cues.timer_kind, cues.count_up_limit);
            if (shown.phase !== phase) {
                shown.phase = phase;
                body.dataset.phase = phase;
            }
            // Dimmed digits and the word under them, in the same frame as the record that pauses.
            showPaused(isPaused(timer));
            var word = showsPhaseWords(win.location.search, layout) ? phaseWord(displayPhase(phase, isPaused(timer))) : "";
            if (shown.word !== word) {
                shown.word = word;
                el.phaseWord.textContent = word;
                el.phaseWord.hidden = word.length === 0;
                layoutChanged = true;
            }
            var text = shownTime(timer, left, cues.timer_kind);
            if (shown.text !== text) {
                shown.text = text;
                el.time.textContent = text;
            }
            // Digits are tabular, so the text's width changes only with its shape.
            var shape = text.replace(/[0-9]/g, "0");
            if (layoutChanged || shape !== shown.textShape) {
                shown.textShape = shape;
                fitFace(messageChanged || layoutChanged);
            }
            drawRing(ringFraction(left, timer.duration));

            if (isRunning(timer)) {
                var delay = untilNextChange(left, timer.duration, warning, fin);
                if (cues.timer_kind === "count_up") {
                    // The time since the start turns its second when it reaches the next whole one.
                    var elapsed = timer.duration - left;
                    delay = Math.min(delay, elapsed < 0 ? -elapsed + 0.001 : 1000 - (elapsed % 1000) + 0.001);
                }
                // A wake-up a little late is never seen; one early would only find nothing new.
                refreshTimer = win.setTimeout(refresh, Math.max(1, Math.ceil(delay)));
            }
        }

        function showPaused(paused) {
            if (shown.paused === paused)
                return;
            shown.paused = paused;
            body.dataset.paused = paused ? "true" : "false";
            el.paused.hidden = !paused;
        }

        // The time of day, for the clock and agenda layouts: woken at each second's turn.
        function showClock(on) {
            if (clockTick !== null) {
                win.clearTimeout(clockTick);
                clockTick = null;
            }
            el.clock.hidden = !on;
            if (!on)
                return;
            var tick = function () {
                var now = new Date(serverNow());
                var text = pad2(now.getHours()) + ":" + pad2(now.getMinutes()) + ":" + pad2(now.getSeconds());
                if (shown.clock !== text) {
                    shown.clock = text;
                    el.clock.textContent = text;
                }
                clockTick = win.setTimeout(tick, 1001 - (serverNow() % 1000));
            };
            tick();
        }

        function drawRing(fraction) {
            if (shown.layout !== "ring") {
                if (shown.fraction !== fraction) {
                    shown.fraction = fraction;
                    el.bar.style.width = (Math.abs(fraction) * 100) + "%";
                    el.bar.classList.toggle("over", fraction < 0);
                }
                return;
            }
            if (shown.fraction === fraction || ring.circumference === 0)
                return;
            shown.fraction = fraction;
            var length = Math.abs(fraction) * ring.circumference;
            el.ringArc.setAttribute("stroke-dasharray", length + " " + ring.circumference);
            // Overtime runs the other way round: the same arc mirrored about the vertical axis.
            el.ringTurn.setAttribute("transform", fraction < 0 ? "translate(" + ring.side + " 0) scale(-1 1)" : "");
        }

        // Sizes the ring to the largest square in the timer's box and the digits to fill it;
        // only when the box or the text's shape changes.
        function fitFace(refitMessage) {
            if (refitMessage)
                fitMessage();
            var box = el.timerBox;
            var side = Math.min(box.clientWidth, box.clientHeight);
            if (side <= 0)
                return;
            if (shown.layout !== null && shown.layout !== "ring") {
                fitDigits(box);
                return;
            }
            var vmin = Math.min(win.innerWidth, win.innerHeight) / 100;
            var outset = Math.max(8, Math.min(2.1 * vmin, 24));
            var stroke = Math.max(4, Math.min(1.05 * vmin, 12));
            if (side !== ring.side || ring.stroke !== stroke) {
                ring.side = side;
                ring.stroke = stroke;
                var c = side / 2;
                var r = c + outset;
                el.ring.setAttribute("width", side);
                el.ring.setAttribute("height", side);
                el.ring.setAttribute("viewBox", "0 0 " + side + " " + side);
                el.ringArc.setAttribute("cx", c);
                el.ringArc.setAttribute("cy", c);
                el.ringArc.setAttribute("r", r);
                el.ringArc.setAttribute("stroke-width", stroke);
                el.ringArc.setAttribute("transform", "rotate(-90 " + c + " " + c + ")");
                ring.circumference = 2 * Math.PI * r;
                shown.fraction = null;
            }
            // Measured at a known size, then scaled: the text with a quarter em of room on every
            // side fills the square.
            el.time.style.fontSize = "100px";
            var w = el.time.scrollWidth;
            var h = el.time.scrollHeight;
            if (w > 0 && h > 0)
                el.time.style.fontSize = Math.max(1, Math.floor(100 * Math.min(side / (w + 50), side / (h + 50)))) + "px";
            // The word "Paused" under the digits, inside the ring, as large as the room there allows.
            var digits = el.time.offsetHeight;
            var room = (side - digits) / 2;
            el.paused.style.fontSize = Math.max(8, Math.min(room * 0.5, side * 0.09)) + "px";
            el.paused.style.top = (box.clientHeight / 2 + digits / 2 + room * 0.1) + "px";
        }

        // Without a ring the digits take the whole box, sized by their width and line height:
        // the digits layout's "as large as the screen allows". The clock layout gives the box to
        // the time of day.
        function fitDigits(box) {
            var big = shown.layout === "clock" ? el.clock : el.time;
            var small = shown.layout === "clock" ? el.time : null;
            big.style.fontSize = "100px";
            var w = big.scrollWidth;
            var h = big.scrollHeight;
            if (w > 0 && h > 0) {
                // The line box is about 1.2 em; the figures' ink about 0.73 em of it.
                var size = Math.floor(100 * Math.min(box.clientWidth / w, box.clientHeight / (h * 0.75)));
                big.style.fontSize = Math.max(8, size) + "px";
            }
            if (small)
                small.style.fontSize = "";
        }

        // A message gets the band's full size up to two lines; a longer one is set smaller.
        function fitMessage() {
            var band = el.message;
            band.style.fontSize = "";
            if (band.hidden)
                return;
            var style = win.getComputedStyle(band);
            var size = parseFloat(style.fontSize);
            var lineRatio = (parseFloat(style.lineHeight) || size * 1.2) / size;
            var padding = parseFloat(style.paddingTop) + parseFloat(style.paddingBottom);
            while (band.scrollHeight - padding > 2 * size * lineRatio + 1 && size > 12) {
                size = Math.max(12, size * 0.9);
                band.style.fontSize = size + "px";
            }
        }

        // Three pulses of the page's colours swapped, two a second: well under the three a
        // second that is the limit for flashing content.
        function flash() {
            if (reducedMotion && reducedMotion.matches)
                return;
            flashTimers.forEach(function (t) { win.clearTimeout(t); });
            flashTimers = [];
            for (var i = 0; i < 6; i++) {
                (function (step) {
                    flashTimers.push(win.setTimeout(function () {
                        body.classList.toggle("inverted", step % 2 === 0);
                    }, step * 250));
                })(i);
            }
        }

        function takeState(msg) {
            timer = msg.timer && typeof msg.timer === "object" ? msg.timer : null;
            cues = msg.cues && typeof msg.cues === "object" ? msg.cues : {};
            if (roughOffset && isNumber(msg.server_time))
                offset = msg.server_time - Date.now();
            var count = cues.flash_count;
            var flashNow = haveState && seenFlashCount !== null && count !== seenFlashCount;
            seenFlashCount = count === undefined ? null : count;
            haveState = true;
            unknownController = false;
            failures = 0;
            shown.textShape = null;  // new texts around the digits may change the room
            refresh();
            if (flashNow)
                flash();
        }

        function askClock() {
            if (socket && socket.readyState === 1)
                socket.send(JSON.stringify({ type: "clock", sent: Date.now() }));
        }

        function takeClock(msg) {
            var received = Date.now();
            samples = addClockSample(samples, { sent: msg.sent, received: received, serverTime: msg.server_time },
                                     CLOCK_SAMPLES_KEPT);
            var best = clockOffset(samples);
            if (best !== null) {
                var moved = best !== offset;
                offset = best;
                roughOffset = false;
                if (moved)
                    refresh();
            }
            if (clockAsksLeft > 0) {
                clockAsksLeft -= 1;
                askClock();
            }
        }

        function connect() {
            reconnectTimer = null;
            var ws;
            try {
                ws = new WebSocket(socketUrl(win.location));
            } catch (e) {
                scheduleReconnect(null);
                return;
            }
            socket = ws;
            ws.onopen = function () {
                connected = true;
                clockAsksLeft = CLOCK_ASKS_ON_CONNECT - 1;
                askClock();
                clockTimer = win.setInterval(askClock, CLOCK_ASK_INTERVAL_MS);
                refresh();
            };
            ws.onmessage = function (event) {
                var msg;
                try {
                    msg = JSON.parse(event.data);
                } catch (e) {
                    return;
                }
                if (!msg || typeof msg !== "object")
                    return;
                if (msg.type === "state")
                    takeState(msg);
                else if (msg.type === "clock")
                    takeClock(msg);
            };
            ws.onclose = function (event) {
                if (socket !== ws)
                    return;
                socket = null;
                connected = false;
                if (clockTimer !== null) {
                    win.clearInterval(clockTimer);
                    clockTimer = null;
                }
                scheduleReconnect(event.code);
            };
        }

        function scheduleReconnect(code) {
            var unknown = UNKNOWN_CONTROLLER_CODES.indexOf(code) >= 0;
            unknownController = unknown;
            var delay = unknown ? UNKNOWN_RETRY_MS : reconnectDelay(failures);
            failures += 1;
            refresh();
            reconnectTimer = win.setTimeout(connect, delay);
        }

        if (typeof win.ResizeObserver === "function") {
            new win.ResizeObserver(function () { fitFace(true); shown.fraction = null; refresh(); })
                .observe(el.timerBox);
        } else {
            win.addEventListener("resize", function () { fitFace(true); shown.fraction = null; refresh(); });
        }
        // Timers sleep in a hidden tab; the face catches up when it shows again.
        doc.addEventListener("visibilitychange", function () {
            if (!doc.hidden)
                refresh();
        });
        setUpFullScreen(doc, win, el.fullscreen);

        refresh();
        connect();
    }

    // ---- Theme and full screen -------------------------------------------------------------

    // ?theme=light|dark, else the browser's preference, followed when it changes.
    function applyTheme(doc, win) {
        var asked = new URLSearchParams(win.location.search).get("theme");
        if (asked === "light" || asked === "dark") {
            doc.body.dataset.theme = asked;
            return;
        }
        var query = win.matchMedia ? win.matchMedia("(prefers-color-scheme: dark)") : null;
        var follow = function () {
            doc.body.dataset.theme = query && query.matches ? "dark" : "light";
        };
        follow();
        if (query && query.addEventListener)
            query.addEventListener("change", follow);
    }

    function setUpFullScreen(doc, win, button) {
        var root = doc.documentElement;
        var request = root.requestFullscreen || root.webkitRequestFullscreen;
        var exit = doc.exitFullscreen || doc.webkitExitFullscreen;
        if (!request || !exit || !(doc.fullscreenEnabled || doc.webkitFullscreenEnabled))
            return;
        var current = function () {
            return doc.fullscreenElement || doc.webkitFullscreenElement || null;
        };
        var toggle = function () {
            var result = current() ? exit.call(doc) : request.call(root);
            if (result && typeof result.catch === "function")
                result.catch(function () {});
        };
        var label = function () {
            var on = current() !== null;
            button.title = on ? "Exit full screen" : "Full screen";
            button.setAttribute("aria-label", button.title);
            button.classList.toggle("on", on);
        };
        button.hidden = false;
        label();
        button.addEventListener("click", toggle);
        doc.addEventListener("dblclick", toggle);
        doc.addEventListener("fullscreenchange", label);
        doc.addEventListener("webkitfullscreenchange", label);
    }

    // ---- The start page --------------------------------------------------------------------

    function startIndex(doc, win) {
        applyTheme(doc, win);
        var form = doc.getElementById("open-display");
        var input = doc.getElementById("controller-id");
        form.addEventListener("submit", function (event) {
            event.preventDefault();
            var id = input.value.trim();
            if (id.length === 0)
                return;
            win.location.assign("display/" + encodeURIComponent(id) + win.location.search);
        });
        input.focus();
    }

    global.PacelarkDisplay = {
        formatTime: formatTime,
        timeLeft: timeLeft,
        isRunning: isRunning,
        isPaused: isPaused,
        phaseOf: phaseOf,
        layoutOf: layoutOf,
        shownTime: shownTime,
        lookOf: lookOf,
        phaseWordsByDefault: phaseWordsByDefault,
        showsPhaseWords: showsPhaseWords,
        displayPhase: displayPhase,
        phaseWord: phaseWord,
        ringFraction: ringFraction,
        untilTextChanges: untilTextChanges,
        untilNextChange: untilNextChange,
        addClockSample: addClockSample,
        clockOffset: clockOffset,
        controllerIdFromPath: controllerIdFromPath,
        socketUrl: socketUrl,
        reconnectDelay: reconnectDelay
    };

    var page = global.document && global.document.body ? global.document.body.dataset.page : undefined;
    if (page === "display")
        startDisplay(global.document, global);
    else if (page === "index")
        startIndex(global.document, global);
})(this);
