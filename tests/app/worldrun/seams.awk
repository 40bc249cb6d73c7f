# Reads worldrun's chain lines; prints "seamless, N seams" when every loaded record's entry lies
# within 5 cm of the loaded record before it's exit, else "torn at record n".
function coordinate(text, index_,    parts) { split(text, parts, ","); return parts[index_] + 0 }
{ print }
/^record / {
    entry = ""; exit_ = ""
    for (i = 1; i <= NF; i++) {
        if ($i ~ /^entry=/) entry = substr($i, 7)
        if ($i ~ /^exit=/) exit_ = substr($i, 6)
    }
    if (entry != "-" && previous != "" && previous != "-") {
        d = 0
        for (k = 1; k <= 3; k++) { delta = coordinate(entry, k) - coordinate(previous, k); d += delta * delta }
        if (d > 0.0025 && torn == "") torn = $2
        seams++
    }
    previous = exit_
}
END { if (torn != "") print "torn at record " torn; else print "seamless, " seams + 0 " seams" }
