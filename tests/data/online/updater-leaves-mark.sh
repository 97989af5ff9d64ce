#!/bin/sh
# Stands in for the updater: leaves a mark in the folder it was started in.
echo started > started-by-updater
