#!/usr/bin/env bash
# A seeded random suite of wire-cut and milling jobs from the command line, every program read
# through LinuxCNC's rs274 and measured against the drawn part (cam_job_suite.py says how):
#   zrcmd_cam_job_suite.sh ZRCMD FIXTURES [JOBS]
# ZRCAD_CAM_SUITE_SEED (default 82) and ZRCAD_CAM_SUITE_JOBS (default JOBS, else 240; or the numbers
# of chosen jobs: 17,230; or a share of them: 60-120, the jobs 60 to 119) choose the jobs (an eighth as many drilling jobs, numbered from 100000 on,
# come with a count), ZRCAD_CAM_SUITE_OPS (say pocket,zigzag, or drill; comp_foot,open_foot,wire_foot
# for the jobs whose way in meets the outline a hair from a joint; pocket_isle,zigzag_isle for pockets
# whose islands meet the wall or one another, ring islands and slots of the tool's width) only
# those operations;
# ZRCAD_CAM_SUITE_DECIMALS=N draws with every number printed to N decimals; ZRCAD_CAM_SUITE_SCALE=LO-HI
# (say 2-8) draws every part LO to HI mm across (flowers of arcs among them), the tools as the posts
# have them, and judges wire contours refused as narrower than the wire by geometry;
# ZRCAD_CAM_SUITE_DRAWN=1 (or some of twice,trim,split,corner,extension) draws the parts as people
# do, lines drawn twice or over themselves and arcs trimmed or split from circles, and puts the ways
# in off corners and on edges' extensions, from a stream of its own (cam_job_suite.py says how);
# ZRCAD_CAM_SUITE_FAMILY=far,gear,half,shadow,tip,legs,steps,tangent,reach draws families the seeds do
# not otherwise (parts 10 to 30 m out with posts of 2 digits; gears filleted by the tool's radius
# within 1%; arcs of nearly a half or a whole turn under R words; chamfers, fillets and short pieces
# beside concave corners; ovals of arcs whose joints turn a hair; open chains whose legs are as long
# as their corners' cut-back; steps and risers behind concave arcs of 1 to 2 tool radii, measured for
# material left that the tool reaches; chains of arcs whose joints turn by a hair; ways in 1 to 20
# tool radii out and wire entries before corners with over-cuts of 0 to 5 mm; cam_job_suite.py
# says more);
# ZRCAD_CAM_SUITE_WORKERS (default: the cores, at most 2) how many run at once; with
# ZRCAD_CAM_SUITE_KEEP=DIR the folders of failing jobs are kept there.
set -uo pipefail
zrcmd=${1:?usage: zrcmd_cam_job_suite.sh ZRCMD FIXTURES [JOBS]}
fixtures=${2:?usage: zrcmd_cam_job_suite.sh ZRCMD FIXTURES [JOBS]}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/peer_suite_env.sh"
cores=$(nproc)
workers=${ZRCAD_CAM_SUITE_WORKERS:-$((cores < 2 ? cores : 2))}
keep=${ZRCAD_CAM_SUITE_KEEP:-}
[ -z "$keep" ] || mkdir -p "$keep"
/usr/bin/python3 "$here/cam_job_suite.py" "$zrcmd" "$fixtures/post" "$work" "${ZRCAD_CAM_SUITE_SEED:-82}" \
  "${ZRCAD_CAM_SUITE_JOBS:-${3:-240}}" "$workers" $keep
