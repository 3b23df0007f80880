#!/bin/bash
# Makes every sound effect of the game into res/music/ as 44.1 kHz mono MP3:
# synthesised with sox (clicks, shots, explosions, wind, plane drone, alerts) and spoken with
# espeak-ng (the battle notices and the kill-streak calls). Writes the list of files with their
# durations to tests/data/expected/sounds.txt.
#
# Needs: sox with MP3 writing (libsox-fmt-mp3), espeak-ng, soxi. Deterministic: sox's noise
# generators are seeded with -R (repeatable) and every step is fixed.
#
# Usage: bash tools/gen_sounds.sh
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/res/music"
LIST="$ROOT/tests/data/expected/sounds.txt"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT" "$(dirname "$LIST")"

SOX="sox -R -q"
RATE=44100

# synth NAME SOX-ARGS...: raw material at 44.1 kHz mono
synth() {
  local name="$1"; shift
  $SOX -n -r $RATE -c 1 -b 16 "$WORK/$name.wav" "$@"
}

# finish NAME [extra effects]: level, tidy the ends, encode
finish() {
  local name="$1"; shift
  $SOX "$WORK/$name.wav" "$WORK/$name.final.wav" "$@" highpass 30 gain -n -3 rate $RATE
  $SOX "$WORK/$name.final.wav" -C 128 "$OUT/$name.mp3"
}

# loop NAME SECONDS CROSSFADE: makes a seamless loop out of SECONDS+CROSSFADE of material by
# blending the material's tail into its head (equal-power fades)
loop() {
  local name="$1" len="$2" xf="$3"
  local mid
  mid=$(echo "$len - $xf" | bc -l)
  $SOX "$WORK/$name.wav" "$WORK/$name.head.wav" trim 0 "$xf" fade q "$xf" 0 0
  $SOX "$WORK/$name.wav" "$WORK/$name.tail.wav" trim "$len" "$xf" fade q 0 "$xf" "$xf"
  $SOX -m -v 1 "$WORK/$name.head.wav" -v 1 "$WORK/$name.tail.wav" "$WORK/$name.xf.wav"
  $SOX "$WORK/$name.wav" "$WORK/$name.mid.wav" trim "$xf" "$mid"
  $SOX "$WORK/$name.xf.wav" "$WORK/$name.mid.wav" "$WORK/$name.loop.wav"
  $SOX "$WORK/$name.loop.wav" "$WORK/$name.final.wav" gain -n -3
  $SOX "$WORK/$name.final.wav" -C 128 "$OUT/$name.mp3"
}

# speak NAME VOICE PITCH SPEED TEXT [extra effects]: a spoken line, cleaned up and given some room
speak() {
  local name="$1" voice="$2" pitch="$3" speed="$4" text="$5"; shift 5
  espeak-ng -v "$voice" -p "$pitch" -s "$speed" -a 180 -w "$WORK/$name.raw.wav" "$text"
  $SOX "$WORK/$name.raw.wav" -r $RATE -c 1 "$WORK/$name.wav" \
    silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse \
    highpass 140 lowpass 7000 equalizer 2500 1q 4 \
    compand 0.01,0.2 -60,-60,-30,-14,-10,-8,0,-6 0 -90 0.05 "$@" \
    pad 0.02 0.12
  finish "$name" fade t 0.005 -0 0.06 reverb 18 50 40
}

# ---- interface ----------------------------------------------------------------------------
synth click_a synth 0.045 sine 2200 synth pinknoise mix fade p 0 0.045 0.04 gain -4
synth click_b synth 0.045 sine 1100 fade p 0 0.045 0.04
$SOX -m "$WORK/click_a.wav" "$WORK/click_b.wav" "$WORK/click.wav"
finish click

synth waitSceneCutDown synth 0.18 sine 1320 sine 1980 fade p 0.002 0.18 0.15
finish waitSceneCutDown

synth pick_a synth 0.09 pluck 660 fade 0 0.09 0.06
synth pick_b synth 0.09 pluck 880 fade 0 0.09 0.06
synth pick_c synth 0.2 pluck 1320 fade 0 0.2 0.16
$SOX "$WORK/pick_a.wav" "$WORK/pick_b.wav" "$WORK/pick_c.wav" "$WORK/pick_item.wav"
finish pick_item reverb 20 50 30

synth shield synth 0.75 sine 440-1320 sine 554-1661 sine 659-1976 tremolo 18 40 fade q 0.05 0.75 0.35
finish shield chorus 0.6 0.9 50 0.4 0.25 2 -t reverb 30

synth flash synth 0.38 sine 300-3200 synth whitenoise mix fade q 0.01 0.38 0.2 phaser 0.8 0.74 3 0.4 0.5 -t
finish flash

# ---- boxes --------------------------------------------------------------------------------
synth opening synth 0.9 square 220-660 tremolo 14 70 lowpass 1800 fade q 0.03 0.9 0.2
finish opening gain -6

synth open_a synth 0.5 pluck 880 fade 0 0.5 0.4
synth open_b synth 0.5 pluck 1320 fade 0 0.5 0.4 pad 0.08
synth open_c synth 0.6 pluck 1760 fade 0 0.6 0.5 pad 0.16
$SOX -m "$WORK/open_a.wav" "$WORK/open_b.wav" "$WORK/open_c.wav" "$WORK/open.wav"
finish open pad 0 0.25 reverb 30 50 50 trim 0 0.9

# ---- weapons ------------------------------------------------------------------------------
# charge gun (1002): an electric zap
synth charge_shoot synth 0.32 sawtooth 1400-220 synth whitenoise mix lowpass 5000 \
  fade p 0.003 0.32 0.25 overdrive 8 gain -n -3
finish charge_shoot

# missile launcher (1003): a thump and a rushing hiss
synth missile_a synth 0.6 brownnoise fade p 0.01 0.6 0.5 lowpass 1500 gain -n -1
synth missile_b synth 0.25 sine 120-45 fade p 0 0.25 0.2
$SOX -m "$WORK/missile_a.wav" "$WORK/missile_b.wav" "$WORK/missile_shoot.wav"
finish missile_shoot

# rifle (1005): a short crack
synth shot_a synth 0.22 whitenoise fade p 0.001 0.22 0.2 lowpass 3500 overdrive 10
synth shot_b synth 0.15 sine 160-60 fade p 0 0.15 0.13
$SOX -m "$WORK/shot_a.wav" "$WORK/shot_b.wav" "$WORK/shot_shoot.wav"
finish shot_shoot

# reload: a slide and two clicks
synth rl_slide synth 0.2 pinknoise bandpass 2500 1q fade q 0.02 0.2 0.08 gain -8
synth rl_click synth 0.03 square 2400 fade p 0 0.03 0.028
synth rl_gap trim 0 0.16
$SOX "$WORK/rl_slide.wav" "$WORK/rl_click.wav" "$WORK/rl_gap.wav" "$WORK/rl_click.wav" "$WORK/reload.wav"
finish reload

# ---- explosions and air strikes --------------------------------------------------------------
synth boom_a synth 1.3 brownnoise fade p 0.005 1.3 1.2 lowpass 700 gain -n -6 overdrive 12 gain -n -1
synth boom_b synth 0.7 sine 90-30 fade p 0 0.7 0.6
$SOX -m "$WORK/boom_a.wav" "$WORK/boom_b.wav" "$WORK/boom.wav"
finish boom gain -6 reverb 40

synth boomingAlert synth 0.95 sine 600-1250 sine 603-1255 fade q 0.02 0.95 0.12 tremolo 6 30
finish boomingAlert

synth ga_1 synth 0.16 square 880 lowpass 3000 fade q 0.005 0.16 0.03
synth ga_2 synth 0.16 square 660 lowpass 3000 fade q 0.005 0.16 0.03
synth ga_gap trim 0 0.06
$SOX "$WORK/ga_1.wav" "$WORK/ga_gap.wav" "$WORK/ga_2.wav" "$WORK/ga_gap.wav" "$WORK/ga_1.wav" \
  "$WORK/ga_gap.wav" "$WORK/ga_2.wav" "$WORK/gasAlert.wav"
finish gasAlert gain -4

# ---- the plane and the jump ------------------------------------------------------------------
synth plane synth 3.5 sawtooth 92 sawtooth 93.5 sawtooth 184 brownnoise lowpass 900 \
  tremolo 22 25 gain -6
loop plane 3.0 0.5

synth skydivingWind synth 3.5 pinknoise bandpass 600 0.7q tremolo 0.5 35 \
  synth brownnoise mix gain -6
loop skydivingWind 3.0 0.5

synth skydivingBegin synth 0.9 pinknoise sinc 300-2600 fade q 0.3 0.9 0.35 gain -n -1
finish skydivingBegin

synth land_a synth 0.35 sine 90-35 fade p 0 0.35 0.3
synth land_b synth 0.3 brownnoise lowpass 500 fade p 0.002 0.3 0.27 gain -n -1
$SOX -m "$WORK/land_a.wav" "$WORK/land_b.wav" "$WORK/skydivingToGround.wav"
finish skydivingToGround

# ---- roles -----------------------------------------------------------------------------------
synth step synth 0.08 brownnoise lowpass 700 fade p 0.002 0.08 0.07 gain -n -1
synth step_gap trim 0 0.17
$SOX "$WORK/step.wav" "$WORK/step_gap.wav" "$WORK/step.wav" "$WORK/step_gap.wav" "$WORK/run.wav"
finish run gain -8

espeak-ng -v en-us+m3 -p 25 -s 120 -a 180 -w "$WORK/death.raw.wav" "aaargh"
$SOX "$WORK/death.raw.wav" -r $RATE -c 1 "$WORK/maleDeath.wav" \
  silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse \
  pitch -300 overdrive 6 lowpass 3500 trim 0 0.7
finish maleDeath fade t 0.01 -0 0.25 pad 0 0.1 reverb 25

# ---- spoken notices and kill streaks -----------------------------------------------------------
speak noticeFindGun       en-us+m3 45 175 "Find a weapon!"
speak noticeExpShow       en-us+m3 45 175 "Supply drop incoming!"
speak noticeGasComing     en-us+m3 45 175 "Poison gas is coming!"
speak noticeGasDiffusion  en-us+m3 45 175 "The gas is spreading!"
speak noticeBoomComing    en-us+m3 45 175 "Air strike incoming!"

speak kill2 en-us+m1 35 160 "Double kill!"  pitch -150 overdrive 3
speak kill3 en-us+m1 35 160 "Triple kill!"  pitch -150 overdrive 3
speak kill4 en-us+m1 35 160 "Quadra kill!"  pitch -150 overdrive 3
speak kill5 en-us+m1 35 160 "Penta kill!"   pitch -150 overdrive 3

# ---- the list -----------------------------------------------------------------------------------
{
  echo "# res/music: written by tools/gen_sounds.sh (name, seconds, sample rate)"
  for f in "$OUT"/*.mp3; do
    printf '%s %.2f %s\n' "$(basename "$f")" "$(soxi -D "$f")" "$(soxi -r "$f")"
  done
} > "$LIST"
cat "$LIST"
