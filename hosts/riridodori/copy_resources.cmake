# Copies the resource folder and the shippable public data into DEST.
file(COPY ${SOURCE}/ DESTINATION ${DEST})
set(shipped
  "overlays/plate-boundaries.kml|plate-boundaries.kml"
  "overlays/nuclear.geojson|overlays/nuclear.geojson"
  "overlays/PB2002_boundaries.json|overlays/boundaries.geojson"
  "overlays/PB2002_orogens.json|overlays/orogens.geojson"
  "basemap/ne_50m_admin_0_countries.geojson|basemap/ne_50m_admin_0_countries.geojson"
  "basemap/ne_10m_populated_places_simple.geojson|basemap/ne_10m_populated_places_simple.geojson")
foreach(entry ${shipped})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 from)
  list(GET parts 1 to)
  if(EXISTS "${DATA}/${from}")
    get_filename_component(folder "${DEST}/${to}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${DATA}/${from}" "${DEST}/${to}" ONLY_IF_DIFFERENT)
  else()
    message(STATUS "riridodori: ${DATA}/${from} is missing; the application runs without it")
  endif()
endforeach()
