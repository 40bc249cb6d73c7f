#!/bin/sh
# Plays the stand-in directory's German station through radioplay: the tone is heard at 440 Hz,
# half the volume is 6 dB lower, and a stop leaves silence.
tool=$1 streams=$2 services=$3 assets=$4 work=$5
rm -rf "$work" && mkdir -p "$work" || exit 1
"$streams" --seconds 60 > "$work/streams.out" 2>&1 &
streamsPid=$!
for i in $(seq 100); do grep -q '^base ' "$work/streams.out" && break; sleep 0.1; done
base=$(sed -n 's/^base //p' "$work/streams.out")
cat > "$work/radio.json" <<JSON
{"countries": [{"iso_3166_1": "DE", "name": "Germany"}, {"iso_3166_1": "FR", "name": "France"}], "ip": "de",
 "stations": {"DE": [{"name": "Alpha", "url_resolved": "{stream}/tone/440.mp3", "favicon": "", "codec": "MP3", "votes": 2}],
              "FR": [{"name": "Delta", "url_resolved": "{stream}/tone/880.mp3", "favicon": "", "codec": "MP3", "votes": 1}]}}
JSON
"$services" --seconds 60 --radio "$work/radio.json" --stream "$base" > "$work/services.out" 2>&1 &
servicesPid=$!
for i in $(seq 100); do grep -q '^url ' "$work/services.out" && break; sleep 0.1; done
url=$(sed -n 's/^url //p' "$work/services.out")
ca=$(sed -n 's/^ca //p' "$work/services.out")
TRUCKGAME_MULTIPLAYER_SERVERMAINURL="$url" TRUCKGAME_NET_TLS_CAFILE="$ca" \
  "$tool" --assets "$assets" --data-dir "$work/data" start play seconds 1.5 level volume 0.5 seconds 1.2 level \
  state stop seconds 1.2 level > "$work/run.out" 2>&1
code=$?
kill $streamsPid $servicesPid 2>/dev/null
cat "$work/run.out"
[ $code -eq 0 ] || { echo "radioplay exited $code"; exit 1; }
levels=$(sed -n 's/^level \(-[0-9.]*\) dBFS, strongest \([0-9.]*\) Hz$/\1 \2/p' "$work/run.out")
echo "$levels" | awk 'NR == 1 { full = $1; ok = $1 > -30 && $2 > 435 && $2 < 445 }
                      NR == 2 { ok = ok && $1 < full - 5 && $1 > full - 7 }
                      NR == 3 { ok = ok && $1 < -90 }
                      END { exit !(ok && NR == 3) }' || { echo "the levels are not as expected"; exit 1; }
grep -q '^country selected DE detected DE$' "$work/run.out" || { echo "the country was not detected"; exit 1; }
grep -q '^events OnLoadSuccess 1 OnLoadFailed 0$' "$work/run.out" || { echo "unexpected events"; exit 1; }
echo "radioplay: ok"
