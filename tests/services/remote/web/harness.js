// A few lines of test harness for the web display's pages: checks grouped by behaviour, the
// report in a <pre> and the verdict in the document's title ("PASS" or "FAIL"), which the
// runner reads from the dumped DOM.
function Harness(out) {
    this.out = out;
    this.lines = [];
    this.failures = 0;
    this.checks = 0;
    this.current = "";
}

Harness.prototype.group = function (name, body) {
    this.current = name;
    try {
        body();
    } catch (e) {
        this.fail("threw " + (e && e.stack ? e.stack : e));
    }
};

Harness.prototype.fail = function (text) {
    this.failures += 1;
    this.lines.push("FAIL [" + this.current + "] " + text);
};

Harness.prototype.check = function (ok, text) {
    this.checks += 1;
    if (!ok)
        this.fail(text);
};

Harness.prototype.eq = function (actual, expected, label) {
    this.check(actual === expected,
               label + ": got " + JSON.stringify(actual) + ", expected " + JSON.stringify(expected));
};

Harness.prototype.near = function (actual, expected, tolerance, label) {
    this.check(typeof actual === "number" && Math.abs(actual - expected) <= tolerance,
               label + ": got " + actual + ", expected " + expected);
};

Harness.prototype.finish = function () {
    var verdict = this.failures === 0 && this.checks > 0 ? "PASS" : "FAIL";
    this.lines.push(verdict + ": " + this.checks + " checks, " + this.failures + " failed");
    this.out.textContent = this.lines.join("\n");
    document.title = verdict;
};
