<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="starter" tilewidth="60" tileheight="60" tilecount="5" columns="5">
 <image source="starter_tiles.png" width="300" height="60"/>
</tileset>
